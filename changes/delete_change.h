// Deletion as a change of the door alone, callable with no console: every
// link to the room is cleared in every room of the count, its file is
// removed, the count drops when it was the last room, and the rooms are
// compacted afterwards when asked.
#pragma once

#include <optional>
#include <vector>

#include "changes/compact_change.h"
#include "platform/doorfs/door_dir.h"
#include "platform/interpreter/command_interpreter.h"
#include "store/change_outcome.h"
#include "store/journal.h"
#include "store/room_count.h"

namespace vak {

struct DeleteRequest {
  // The rooms to delete in one change (one journal, one commit): every
  // link to any of them is cleared.
  std::vector<RoomNumber> rooms;
  // Compact the rooms once the room is gone.
  bool compact = false;
  // The sysop confirmed that renumbering may misdirect a node writing a
  // page (asked for the compaction only).
  bool renumberingConfirmed = false;
  // Removes the room's file in the caller's way (the screens run DEL);
  // when empty the file is simply removed.
  RemoveRoomFile remove;
};

struct RoomDeletion {
  ChangeOutcome outcome;
  RoomCountFile count;       // as the count file stands after the deletion
  size_t roomsRelinked = 0;  // rooms whose links to the rooms were cleared
  // Asked for and the deletion done: how the compaction went.
  std::optional<RoomCompaction> compaction;
};

// Deletes the rooms. A refusal (nothing changed) names the file that
// stops it; a refused compaction leaves the deletion done. The count
// drops as deleting the rooms one by one from the highest down would
// leave it. When a room's file stays (DEL could not delete it) the
// outcome is kFailed, the links cleared, and no compaction follows.
RoomDeletion DeleteRoomChange(const DoorDir& door, const DeleteRequest& request,
                              ChangeProgress& progress = NoProgress());

// Deletes a file as the command interpreter's DEL does, as the door's own
// deletions always went (a read-only room stays, and DEL says so to
// output): why the file stays, or no code when it is gone.
DosCode DeleteWithDel(const DoorDir& door, std::string_view fileName, const CommandOutput& output);

}  // namespace vak
