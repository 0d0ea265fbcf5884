// The room browser: show the current room, read a command at the prompt,
// act on it, show the room again from its file. Left by Q, or by Alt+K at
// any of its key waits.
#include "browser/room_browser.h"

#include <string>

#include "browser/command_prompt.h"
#include "browser/find_rooms.h"
#include "browser/help_screen.h"
#include "browser/navigation.h"
#include "browser/show_room.h"
#include "console/pc_colours.h"
#include "maintenance/compact_rooms.h"
#include "maintenance/delete_room.h"
#include "maintenance/room_editor.h"
#include "screens/browser_state.h"
#include "screens/program_lock_screen.h"
#include "screens/renumbered_rooms.h"
#include "store/room_count.h"
#include "store/sysop_names.h"

namespace vak {

namespace {

bool IsLetterCommand(std::string_view command, char letter) {
  return command.size() == 1 && (command[0] == letter || command[0] == letter + ('a' - 'A'));
}

// Acts on one command; false when it leaves the browser.
bool ActOnCommand(Session& session, BrowserState& state, const std::string& command) {
  int first = FirstCharCode(command);
  if (first >= '1' && first <= '9') {
    FollowOption(session, state, command);
  } else if (IsLetterCommand(command, 'Q')) {
    return false;
  } else if (IsLetterCommand(command, 'J')) {
    JumpToRoom(session, state);
  } else if (IsLetterCommand(command, 'B')) {
    GoBack(state);
  } else if (IsLetterCommand(command, 'E')) {
    // Without a room on screen there is nothing to edit or delete.
    if (state.roomShown) RunScreenWork(session, kEditRoomNeeds, [&] { EditRoom(session, state); });
  } else if (IsLetterCommand(command, 'C')) {
    RunScreenWork(session, kCompactRoomsNeeds, [&] { CompactRooms(session, state); });
  } else if (IsLetterCommand(command, 'D')) {
    // The lock covers the compaction offered after the deletion too.
    if (state.roomShown)
      RunScreenWork(session, kDeleteRoomNeeds, [&] {
        if (!ShowIfRoomsRenumbered(session, state)) DeleteRoom(session, state);
      });
  } else if (IsLetterCommand(command, 'F')) {
    FindRooms(session, state);
  } else if (command == "?") {
    ShowHelp(session.console);
  }
  return true;
}

BrowserState OpenBrowser(Session& session) {
  BrowserState state;
  session.console.SetTextColour(kTextColour);
  session.console.ClearScreen();
  RoomCountFile count = ReadRoomCount(session.door);
  state.roomCount = count.roomCount;
  state.carried = count.carried;
  state.sysopNames = ReadSysopNames(session.door);
  return state;
}

}  // namespace

void RoomBrowser(Session& session) {
  BrowserState state = OpenBrowser(session);
  try {
    for (;;) {
      ShowRoom(session, state);
      if (!ActOnCommand(session, state, ReadCommandText(session.console))) return;
    }
  } catch (const LeaveBrowser&) {
    // Alt+K: back to the main menu at once; the room file closed itself.
  }
}

}  // namespace vak
