// Compaction in one pass over the rooms 1 to the count: every existing
// room keeps its order and takes the next free number, every link follows
// its room (a link to a missing number becomes "0", since it would
// otherwise lead to whatever page later takes that number), and each file
// is read once, written at most once and renamed at most once, as one
// journalled change.
#include "maintenance/compact_rooms.h"

#include <algorithm>

#include "maintenance/change_guard.h"
#include "maintenance/relink.h"
#include "maintenance/room_directory.h"
#include "screens/renumber_question.h"
#include "store/change_set.h"
#include "text/number_rule.h"

namespace vak {

namespace {

struct Compaction {
  RoomCountFile count;  // as the count file stands afterwards
  bool keepCurrentRoom = false;
};

// Rooms 1 to the old count are numbered 1 to k by rank; numbers above the
// count are not renumbered, and numbers without a room map to nothing.
std::optional<RoomNumber> NewNumber(const RoomDirectory& rooms, int16_t oldCount, long room) {
  if (!rooms.Exists(room)) return std::nullopt;
  if (room > oldCount) return static_cast<RoomNumber>(room);
  return rooms.Rank(room);
}

// The history follows its rooms to their new numbers, and numbers without
// a room leave it, so B never leads to whatever room took a number.
void RenumberHistory(RoomHistory& history, const RoomDirectory& rooms, int16_t oldCount) {
  std::deque<RoomNumber>& entries = history.Entries();
  std::deque<RoomNumber> renumbered;
  for (RoomNumber room : entries) {
    std::optional<RoomNumber> now = NewNumber(rooms, oldCount, room);
    if (now && (renumbered.empty() || renumbered.back() != *now)) renumbered.push_back(*now);
  }
  entries.swap(renumbered);
}

Compaction CompactStore(Session& session, BrowserState& state) {
  const DoorDir& door = session.door;
  // The nodes may have added rooms since the browser read the count;
  // left above a lower count they would be out of reach, and the next
  // commit would collide with them.
  RoomCountFile count = ReadRoomCount(door);
  const int16_t oldCount = count.roomCount;
  RoomDirectory rooms(door);
  LinkRewrite rewrite = [&](std::string_view link) -> std::optional<std::string> {
    std::optional<RoomNumber> target = ExactRoomNumberText(link);
    if (!target || *target > oldCount) return std::nullopt;
    return FormatInteger(NewNumber(rooms, oldCount, *target).value_or(0));
  };
  for (long room = 1; room <= oldCount; ++room)
    CheckRoom(door, rooms, room, NewNumber(rooms, oldCount, room) != room);
  CheckCountFile(door);
  ChangeSet changes(door, "compaction of the rooms");
  int16_t missing = 0;
  for (long room = 1; room <= oldCount; ++room) {
    if (!rooms.Exists(room)) {
      ++missing;
      session.console.WriteText(".");
      continue;
    }
    std::string spelling = rooms.Spelling(room);
    RelinkRoom(door, spelling, rewrite, changes);
    if (missing == 0) continue;
    // A new name in capitals, the only spelling DOS nodes find.
    changes.Move(spelling, "RM" + FormatInteger(room - missing) + ".VAK");
  }
  const int16_t newCount = static_cast<int16_t>(oldCount - missing);
  changes.SetRoomCount(oldCount, newCount);
  AppliedChanges applied = changes.Commit();
  Compaction result;
  result.count = applied.count;
  // The passes of old stopped on a gap at the top and left the current
  // room alone; they stopped on a room past the count and went to room 1.
  result.keepCurrentRoom = oldCount > rooms.HighestUpTo(oldCount);
  RenumberHistory(state.history, rooms, oldCount);
  return result;
}

void RunCompaction(Session& session, BrowserState& state) {
  Console& console = session.console;
  console.WriteLineEnd();
  console.WriteText("Working.");
  Compaction result;
  if (!RunRoomChange(console, [&] { result = CompactStore(session, state); })) return;
  state.roomCount = result.count.roomCount;
  state.carried = result.count.carried;
  if (!result.keepCurrentRoom) state.currentRoom = 1;
  console.ClearScreen();
}

}  // namespace

void CompactRooms(Session& session, BrowserState& state) {
  if (!MayRenumberRooms(session, LineStart::kEndLineFirst)) return;
  RunCompaction(session, state);
}

void CompactRoomsAfterDeletion(Session& session, BrowserState& state) {
  RunCompaction(session, state);
}

}  // namespace vak
