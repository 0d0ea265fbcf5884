// Compaction as a change of the door alone, callable with no console:
// every room 1 to the count keeps its order and takes the next free
// number, every link follows its room, as one journalled change.
#pragma once

#include <optional>

#include "changes/room_directory.h"
#include "platform/doorfs/door_dir.h"
#include "store/change_outcome.h"
#include "store/room_count.h"

namespace vak {

struct RoomCompaction {
  ChangeOutcome outcome;
  RoomCountFile count;  // as the count file stands afterwards
  int16_t oldCount = 0;
  size_t roomsMoved = 0;
  // The passes of old stopped on a gap at the top and left the current
  // room alone; they stopped on a room past the count and went to room 1.
  bool keepCurrentRoom = false;
  // The number a room of the old numbering has now; nothing for a number
  // without a room. Numbers above the old count keep theirs.
  std::optional<RoomNumber> NewNumber(long room) const;

  std::optional<RoomDirectory> rooms;  // as listed before the change
};

// Compacts the rooms. Refused (nothing changed) while another node writes a
// page unless renumberingConfirmed, or when a room file could not take the
// change. Each number passed over is reported to progress as a gap.
RoomCompaction CompactRoomsChange(const DoorDir& door, bool renumberingConfirmed,
                                  ChangeProgress& progress = NoProgress());

}  // namespace vak
