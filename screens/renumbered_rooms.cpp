#include "screens/renumbered_rooms.h"

#include "console/own_message.h"
#include "store/change_generation.h"

namespace vak {

void NoteChangeGeneration(const Session& session, BrowserState& state) {
  state.generation = ReadSettledChangeGeneration(session.door);
}

bool RoomsRenumberedSinceShown(const Session& session, BrowserState& state) {
  if (state.generation == ReadChangeGeneration(session.door)) return false;
  state.history.Entries().clear();
  return true;
}

bool ShowIfRoomsRenumbered(Session& session, BrowserState& state) {
  if (!RoomsRenumberedSinceShown(session, state)) return false;
  ShowRefusal(session.console, kRoomsRenumbered);
  return true;
}

}  // namespace vak
