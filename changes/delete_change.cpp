#include "changes/delete_change.h"

#include "changes/change_guard.h"
#include "changes/relink.h"
#include "changes/room_directory.h"
#include "platform/doorfs/folder_ops.h"
#include "store/change_set.h"
#include "store/node_table.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// The count is read afresh, since the door's nodes may have added rooms
// since the browser opened: the links in those rooms are cleared too, and
// the count drops only while the deleted room is still the last one.
void DeleteAndRelink(const DoorDir& door, const DeleteRequest& request, RoomDeletion& result,
                     ChangeProgress& progress) {
  const RoomNumber room = request.room;
  RoomCountFile count = ReadRoomCount(door);
  DataFileSpellings dataFiles;
  RoomDirectory rooms(door, [&](std::string_view name) { dataFiles.Visit(name); });
  dataFiles.Check();
  for (long other = 1; other <= count.roomCount; ++other) CheckRoom(door, rooms, other, false);
  if (room > count.roomCount) CheckRoom(door, rooms, room, false);
  const bool lowersCount = count.roomCount == room;
  if (lowersCount) CheckCountFile(door);
  ChangeSet changes(door, "deletion of room " + FormatInteger(room), Relink{{room}});
  WholeChangeProgress whole(progress, changes);
  result.roomsRelinked = ClearLinksInAllRooms(door, rooms, room, count.roomCount, changes, whole);
  const bool hasFile = rooms.Exists(room);
  const std::string spelling = hasFile ? rooms.Spelling(room) : RoomFileName(room);
  if (hasFile) changes.Remove(spelling);
  if (lowersCount) changes.SetRoomCount(room, static_cast<int16_t>(room - 1));
  // The DEL of the screens is never examined; whether it deleted the room
  // is seen only in the directory: the same file still there (a new page a
  // node commits under the freed number is another file).
  const std::optional<FileIdentity> file = IdentifyFile(door, spelling);
  AppliedChanges applied = changes.Commit(request.remove, whole.Probe());
  whole.Finished();
  result.count = applied.countRead ? applied.count : count;
  if (hasFile && file && IdentifyFile(door, spelling) == file)
    result.outcome = {ChangeEnd::kFailed,
                      spelling + " could not be deleted; every link to it was cleared.", false};
}

}  // namespace

RoomDeletion DeleteRoomChange(const DoorDir& door, const DeleteRequest& request,
                              ChangeProgress& progress) {
  RoomDeletion result;
  if (request.compact && !request.renumberingConfirmed && AnotherNodeIsWriting(door)) {
    result.outcome = ClaimHeldOutcome();
    return result;
  }
  try {
    DeleteAndRelink(door, request, result, progress);
  } catch (const ChangeRefused& refusal) {
    result.outcome = RefusedOutcome(refusal.what());
    return result;
  }
  // Compacted with the room still there, the numbers would move under a
  // room the sysop meant to be gone.
  if (request.compact && result.outcome.done())
    result.compaction = CompactRoomsChange(door, request.renumberingConfirmed, progress);
  return result;
}

void DeleteWithDel(const DoorDir& door, std::string_view fileName, const CommandOutput& output) {
  RunCommandLine(door, "/COMMAND.COM ", "/C DEL " + std::string(fileName), output);
}

}  // namespace vak
