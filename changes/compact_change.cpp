// Compaction in one pass over the rooms 1 to the count: every existing
// room keeps its order and takes the next free number, every link follows
// its room (a link to a missing number becomes "0", since it would
// otherwise lead to whatever page later takes that number), and each file
// is read once, written at most once and renamed at most once, as one
// journalled change.
#include "changes/compact_change.h"

#include "changes/change_guard.h"
#include "changes/relink.h"
#include "store/change_set.h"
#include "store/node_table.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// Rooms 1 to the old count are numbered 1 to k by rank; numbers above the
// count are not renumbered, and numbers without a room map to nothing.
std::optional<RoomNumber> NewNumberIn(const RoomDirectory& rooms, int16_t oldCount, long room) {
  if (!rooms.Exists(room)) return std::nullopt;
  if (room > oldCount) return static_cast<RoomNumber>(room);
  return rooms.Rank(room);
}

void Compact(const DoorDir& door, RoomCompaction& result, ChangeProgress& progress) {
  // The nodes may have added rooms since the browser read the count;
  // left above a lower count they would be out of reach, and the next
  // commit would collide with them.
  RoomCountFile count = ReadRoomCount(door);
  const int16_t oldCount = count.roomCount;
  result.oldCount = oldCount;
  DataFileSpellings dataFiles;
  const RoomDirectory& rooms =
      result.rooms.emplace(door, [&](std::string_view name) { dataFiles.Visit(name); });
  dataFiles.Check();
  // Every link to a room of the old count follows the room to its rank.
  Relink relink{{}, oldCount, {}};
  for (long room = 1; room <= oldCount; ++room) {
    CheckRoom(door, rooms, room, NewNumberIn(rooms, oldCount, room) != room);
    if (!rooms.Exists(room)) relink.gaps.push_back(static_cast<RoomNumber>(room));
  }
  CheckCountFile(door);
  const auto newCount = static_cast<int16_t>(oldCount - static_cast<long>(relink.gaps.size()));
  ChangeSet changes(door, "compaction of the rooms", std::move(relink));
  // Known before any room is read, and made last all the same: the bar
  // counts the count file's step from the start.
  changes.SetRoomCount(oldCount, newCount);
  WholeChangeProgress whole(progress, changes);
  int16_t missing = 0;
  const size_t total = oldCount > 0 ? static_cast<size_t>(oldCount) : 0;
  RelinkRoomsInOrder(door, rooms, 1, oldCount, changes, [&](long room, bool) {
    whole.Step(static_cast<size_t>(room), total);
    if (!rooms.Exists(room)) {
      ++missing;
      whole.Gap();
      return;
    }
    if (missing == 0) return;
    // A new name in capitals, the only spelling DOS nodes find.
    changes.Move(rooms.Spelling(room), "RM" + FormatInteger(room - missing) + ".VAK");
    ++result.roomsMoved;
  });
  whole.Step(total, total);
  result.count = changes.Commit({}, whole.Probe()).count;
  whole.Finished();
  result.keepCurrentRoom = oldCount > rooms.HighestUpTo(oldCount);
}

}  // namespace

std::optional<RoomNumber> RoomCompaction::NewNumber(long room) const {
  if (!rooms) return std::nullopt;
  return NewNumberIn(*rooms, oldCount, room);
}

RoomCompaction CompactRoomsChange(const DoorDir& door, bool renumberingConfirmed,
                                  ChangeProgress& progress) {
  RoomCompaction result;
  if (!renumberingConfirmed && AnotherNodeIsWriting(door)) {
    result.outcome = ClaimHeldOutcome();
    return result;
  }
  try {
    Compact(door, result, progress);
  } catch (const ChangeRefused& refusal) {
    result.outcome = RefusedOutcome(refusal.refusal());
  }
  return result;
}

}  // namespace vak
