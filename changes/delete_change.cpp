#include "changes/delete_change.h"

#include <algorithm>

#include "changes/change_guard.h"
#include "changes/relink.h"
#include "changes/room_directory.h"
#include "store/change_set.h"
#include "store/node_table.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// The count deleting the rooms (ascending) one by one from the highest
// down leaves: each drops it by one while it is the last room.
int16_t CountAfter(const std::vector<RoomNumber>& rooms, int16_t count) {
  for (auto room = rooms.rbegin(); room != rooms.rend(); ++room)
    if (*room == count) count = static_cast<int16_t>(count - 1);
  return count;
}

std::string ChangeName(const std::vector<RoomNumber>& rooms) {
  std::string name = rooms.size() == 1 ? "deletion of room " : "deletion of rooms ";
  for (size_t i = 0; i < rooms.size(); ++i)
    name += (i == 0 ? "" : i + 1 == rooms.size() ? " and " : ", ") + FormatInteger(rooms[i]);
  return name;
}

// The count is read afresh, since the door's nodes may have added rooms
// since the browser opened: the links in those rooms are cleared too, and
// the count drops only while a deleted room is still the last one. Gives
// the units of progress it counted; a compaction to follow has the rooms
// up to the count left and its count file's step counted ahead.
size_t DeleteAndRelink(const DoorDir& door, const std::vector<RoomNumber>& deleted,
                       const DeleteRequest& request, RoomDeletion& result,
                       ChangeProgress& progress) {
  RoomCountFile count = ReadRoomCount(door);
  DataFileSpellings dataFiles;
  RoomDirectory rooms(door, [&](std::string_view name) { dataFiles.Visit(name); });
  dataFiles.Check();
  for (long other = 1; other <= count.roomCount; ++other) CheckRoom(door, rooms, other, false);
  for (RoomNumber room : deleted)
    if (room > count.roomCount) CheckRoom(door, rooms, room, false);
  const int16_t countAfter = CountAfter(deleted, count.roomCount);
  if (countAfter != count.roomCount) CheckCountFile(door);
  ChangeSet changes(door, ChangeName(deleted), Relink{deleted});
  // Made last all the same; set first so that the bar counts it from the start.
  if (countAfter != count.roomCount) changes.SetRoomCount(count.roomCount, countAfter);
  const auto removed = static_cast<size_t>(std::count_if(
      deleted.begin(), deleted.end(), [&](RoomNumber room) { return rooms.Exists(room); }));
  const size_t compactionAhead =
      request.compact ? static_cast<size_t>(std::max<int16_t>(countAfter, 0)) + 1 : 0;
  JobPartProgress part(progress, 0, compactionAhead);
  WholeChangeProgress whole(part, changes, removed);
  result.roomsRelinked = ClearLinksInAllRooms(door, rooms, count.roomCount, changes, whole);
  for (RoomNumber room : deleted)
    if (rooms.Exists(room)) changes.Remove(rooms.Spelling(room));
  AppliedChanges applied = changes.Commit(request.remove, whole.Probe());
  whole.Finished();
  result.count = applied.countRead ? applied.count : count;
  for (const RoomRemoval& removal : applied.removals) {
    if (removal.kept) {
      result.outcome = FailedOutcome({FailureKind::kRoomNotRemoved, removal.spelling,
                                      "could not be deleted", "every link to it was cleared"});
      break;
    }
  }
  return part.Through();
}

}  // namespace

RoomDeletion DeleteRoomChange(const DoorDir& door, const DeleteRequest& request,
                              ChangeProgress& progress) {
  RoomDeletion result;
  if (request.compact && !request.renumberingConfirmed && AnotherNodeIsWriting(door)) {
    result.outcome = ClaimHeldOutcome();
    return result;
  }
  size_t deletionUnits = 0;
  try {
    std::vector<RoomNumber> deleted = request.rooms;
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    deletionUnits = DeleteAndRelink(door, deleted, request, result, progress);
  } catch (const ChangeRefused& refusal) {
    result.outcome = RefusedOutcome(refusal.refusal());
    return result;
  }
  // Compacted with the room still there, the numbers would move under a
  // room the sysop meant to be gone.
  if (request.compact && result.outcome.done()) {
    JobPartProgress compaction(progress, deletionUnits, 0);
    result.compaction = CompactRoomsChange(door, request.renumberingConfirmed, compaction);
  }
  return result;
}

DosCode DeleteWithDel(const DoorDir& door, std::string_view fileName, const CommandOutput& output) {
  DelResult del = DeleteFiles(door, fileName, output);
  // A file gone before DEL reached it is as deleted as one DEL removed.
  return del.kept.empty() ? DosCode() : del.kept.front().second;
}

}  // namespace vak
