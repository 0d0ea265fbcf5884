// The export screen: the name, the refusal of rooms no pack could bring
// back, the pack header, PKZIP through the command interpreter, and the
// message when no new pack came of it.
#include "packs/export_room_pack.h"

#include "console/own_message.h"
#include "console/pc_colours.h"
#include "packs/pack_name.h"
#include "platform/archive/pack_files.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/folder_ops.h"
#include "screens/run_command.h"
#include "store/room_count.h"
#include "store/room_file.h"
#include "text/number_rule.h"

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
  std::string pack = PackPath(name);
  // DOS refuses to remove a read-only file; the sysop made this pack so.
  if (door.IsReadOnly(pack)) StopWithError(dos::kAccessDenied);
  // A pack the import would refuse is no backup: the sysop hears of it
  // now, not when the rooms are to be restored. (PKZIP checks once more,
  // with the pack header among the files.)
  if (std::optional<std::string> refusal =
          PackRefusal(door, door.ListMatching("", kRoomFilePattern))) {
    ShowRefusal(console, " Cannot export: " + *refusal + "; no pack was written. ");
    return;
  }
  int16_t roomCount = ReadRoomCountLine(door);
  WriteWholeFile(door, kPackInfoFileName, FormatInteger(roomCount) + "\r\n", Durability::kBulk);
  // PKZIP puts a new pack in place by renaming it over the old one, so a
  // pack that is still the same file afterwards was not written.
  std::optional<FileIdentity> before = IdentifyFile(door, pack);
  int started = RunCommand(session, "\\COMMAND.COM",
                           "/C PKZIP " + pack + " " + std::string(kRoomFilePattern));
  std::optional<FileIdentity> after = IdentifyFile(door, pack);
  if (started != 0 || !after || after == before) ShowArchiverFailure(console);
}

}  // namespace vak
