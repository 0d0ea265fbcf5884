#include "maintenance/room_change_screen.h"

#include <string>

#include "console/own_message.h"
#include "platform/doorfs/dos_error.h"
#include "store/journal.h"

namespace vak {

bool RunRoomChange(Console& console, const std::function<ChangeOutcome()>& change) {
  ChangeOutcome outcome;
  try {
    console.WithBreakHeld([&] { outcome = change(); });
  } catch (const JournalStopped& stopped) {
    WriteOwnLine(console, " " + std::string(stopped.what()) + ". The " + stopped.operation() +
                              stopped.Aftermath() + ".");
    throw RunTimeError(stopped.code());
  }
  // A failure has been shown already by the tool that failed (DEL says so
  // on the screen), and the screens go on as after the change.
  if (outcome.end != ChangeEnd::kRefused) return true;
  ShowChangeRefusal(console, *outcome.refusal);
  return false;
}

}  // namespace vak
