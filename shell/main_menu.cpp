#include "shell/main_menu.h"

#include <string>

#include "browser/room_browser.h"
#include "console/pc_colours.h"
#include "packs/room_pack_menu.h"
#include "shell/node_table_setup.h"

namespace vak {

namespace {

void WriteAt(Console& console, int column, int row, std::string_view text) {
  console.PlaceCursor(column, row);
  console.WriteText(text);
}

}  // namespace

void DrawMainMenu(Console& console) {
  console.ClearScreen();
  console.SetTextColour(kLightBlue);
  // The banner leaves blanks where its initials stand; they follow in white.
  WriteAt(console, 5, 5, " arek  nlo  immer");
  WriteAt(console, 5, 6, std::string(56, kHorizontalLine));
  console.SetTextColour(kWhite);
  WriteAt(console, 5, 5, "V");
  WriteAt(console, 11, 5, "A");
  WriteAt(console, 16, 5, "K");
  console.SetTextColour(kLightBlue);
  WriteAt(console, 10, 8, " et NODES.VAK");
  WriteAt(console, 10, 12, " dit Rooms");
  WriteAt(console, 10, 14, " mport - Export Room Sets");
  WriteAt(console, 10, 16, " uit");
  console.SetTextColour(kWhite);
  WriteAt(console, 10, 8, "S");
  WriteAt(console, 10, 12, "E");
  WriteAt(console, 10, 14, "I");
  WriteAt(console, 10, 16, "Q");
  console.SetTextColour(kLightBlue);
  WriteAt(console, 5, 18, std::string(55, kHorizontalLine));
}

void MainMenu(Session& session) {
  Console& console = session.console;
  DrawMainMenu(console);
  for (;;) {
    // An extended key's scan code is matched like a character: Delete
    // (0x53) is S, Page Up (0x49) is I, Page Down (0x51) is Q.
    switch (console.ReadKeyCode()) {
      case 'S':
      case 's':
        SetUpNodeTable(session);
        break;
      case 'E':
      case 'e':
        RoomBrowser(session);
        break;
      case 'I':
      case 'i':
        RoomPackMenu(session);
        break;
      case 'Q':
      case 'q':
        return;
      default:
        continue;
    }
    DrawMainMenu(console);
  }
}

}  // namespace vak
