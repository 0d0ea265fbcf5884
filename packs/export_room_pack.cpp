// The export screen: the name, then ExportRoomsChange with the archiver's
// lines on the screen, its refusal of rooms no pack could bring back, and
// the message when no new pack came of it.
#include "packs/export_room_pack.h"

#include "changes/pack_name.h"
#include "console/own_message.h"
#include "console/pc_colours.h"
#include "packs/pack_messages.h"
#include "screens/change_refusal.h"

namespace vak {

void ExportRoomPack(Session& session) {
  Console& console = session.console;
  const DoorDir& door = session.door;
  console.ClearScreen();
  console.SetTextColour(kLightBlue);
  console.PlaceCursor(5, 7);
  console.WriteText("Enter New Room Pack Name (exclude file extension): ");
  std::string name = console.ReadTextLine();
  if (!IsValidPackName(name)) {
    ShowInvalidPackName(console);
    return;
  }
  RoomPackExport exported = ExportRoomsChange(
      door, name, [&console](std::string_view text) { WriteOwnMessage(console, text); });
  switch (exported.outcome.end) {
    case ChangeEnd::kDone: break;
    case ChangeEnd::kRefused:
      ShowChangeRefusal(console, *exported.outcome.refusal);
      break;
    case ChangeEnd::kFailed: ShowArchiverFailure(console); break;
  }
}

}  // namespace vak
