// The browser's find: the text typed on the line editor, every room read
// once (the lock taken shared, as any reader of every room takes it), the
// rooms found listed, a listed room chosen by number.
#include "browser/find_rooms.h"

#include <algorithm>

#include "browser/more_pause.h"
#include "changes/door_search.h"
#include "console/own_message.h"
#include "screens/program_lock_screen.h"
#include "text/number_rule.h"

namespace vak {

namespace {

constexpr uint8_t kEscape = 27;

// Lists the rooms one a line; Q or Esc at a "<MORE>" ends the list.
void ListFound(Console& console, const std::vector<RoomFound>& rooms) {
  console.ClearScreen();
  // The first page holds 22 rooms and the pause, as the rows below the
  // pause are where the next lines go.
  MorePages pages(console, 1);
  for (const RoomFound& room : rooms) {
    if (std::optional<Key> key = pages.BeforeLine(); key && !key->extended) {
      if (key->code == 'Q' || key->code == 'q' || key->code == kEscape) {
        console.WriteLineEnd();
        return;
      }
    }
    console.WriteText("  " + FormatInteger(room.room) + "  ");
    console.WriteGlyphs(room.title);
    console.WriteText("   by ");
    console.WriteGlyphs(room.author);
    console.WriteLineEnd();
  }
}

// A room of the list, or 0 for Enter (or anything that is no number);
// a number not listed asks again.
RoomNumber AskFoundRoom(Console& console, const std::vector<RoomFound>& rooms) {
  for (;;) {
    console.WriteText(kGoToFoundRoomPrompt);
    const int16_t room = console.ReadNumberLine();
    if (room == 0) return 0;
    if (std::any_of(rooms.begin(), rooms.end(),
                    [&](const RoomFound& found) { return found.room == room; }))
      return room;
  }
}

std::vector<RoomFound> SearchRooms(Session& session, const BrowserState& state,
                                   std::string_view typed) {
  SearchRequest request;
  request.text = ShownText(typed);  // typed in the PC's characters, matched as UTF-8
  const RoomSearch search(request, state.sysopNames);
  return SearchDoor(session.door, search, [](long, long) {}, LinkedRooms::kRead).rooms;
}

// The notice asks for its key itself, so no second line asks again.
void ShowNothingFound(Console& console) {
  WriteOwnLine(console, kNothingFound);
  console.ReadKeyCode();
}

}  // namespace

void FindRooms(Session& session, BrowserState& state) {
  Console& console = session.console;
  StartFreshLine(console);
  console.WriteText(kFindTextPrompt);
  const std::string typed = console.ReadTextLine();
  if (typed.empty()) {
    ShowNothingFound(console);
    return;
  }
  RunScreenWork(session, kFindRoomsNeeds, [&] {
    std::vector<RoomFound> rooms;
    try {
      rooms = SearchRooms(session, state, typed);
    } catch (const DoorReadRefused& refused) {
      ShowRefusal(console, " " + std::string(refused.what()) + ". ");
      return;
    }
    if (rooms.empty()) {
      ShowNothingFound(console);
      return;
    }
    ListFound(console, rooms);
    if (RoomNumber room = AskFoundRoom(console, rooms)) state.currentRoom = room;
  });
}

}  // namespace vak
