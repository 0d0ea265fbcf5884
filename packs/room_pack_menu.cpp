// The pack menu: its screen, drawn anew after every export and import, and
// its keys. As at the main menu, an extended key's scan code is matched
// like a character: Page Up (0x49) acts as I, Page Down (0x51) as Q.
#include "packs/room_pack_menu.h"

#include <string>

#include "console/pc_colours.h"
#include "packs/export_room_pack.h"
#include "packs/import_room_pack.h"
#include "screens/program_lock_screen.h"

namespace vak {

namespace {

void DrawRoomPackMenu(Console& console) {
  const std::string line(55, kHorizontalLine);
  console.ClearScreen();
  console.SetTextColour(kLightBlue);
  console.PlaceCursor(5, 3);
  console.WriteText(line);
  console.PlaceCursor(5, 5);
  console.WriteText(" mport Room Pack");
  console.PlaceCursor(5, 7);
  console.WriteText(" xport Room Pack");
  console.PlaceCursor(5, 9);
  console.WriteText(" uit");
  console.PlaceCursor(5, 11);
  console.WriteText(line);
  console.SetTextColour(kWhite);
  console.PlaceCursor(5, 5);
  console.WriteText("I");
  console.PlaceCursor(5, 7);
  console.WriteText("E");
  console.PlaceCursor(5, 9);
  console.WriteText("Q");
}

// Reads keys until one acts; true when the menu is to be shown again.
bool RunPackMenuKey(Session& session) {
  for (;;) {
    switch (session.console.ReadKeyCode()) {
      case 'E':
      case 'e':
        // Shared: backups run beside each other, never beside a renumbering.
        RunScreenWork(session, kExportRoomsNeeds, [&] { ExportRoomPack(session); });
        return true;
      case 'I':
      case 'i': {
        AfterImport after = AfterImport::kPackMenu;
        RunScreenWork(session, kImportRoomsNeeds, [&] { after = ImportRoomPack(session); });
        return after == AfterImport::kPackMenu;
      }
      case 'Q':
      case 'q':
        return false;
      default:
        break;
    }
  }
}

}  // namespace

void RoomPackMenu(Session& session) {
  do {
    DrawRoomPackMenu(session.console);
  } while (RunPackMenuKey(session));
}

}  // namespace vak
