// Rewriting the links of the door's rooms as delete and compaction do:
// each room read once and its relinked bytes staged in the change.
#pragma once

#include <string>

#include "changes/room_directory.h"
#include "store/change_outcome.h"
#include "store/change_set.h"
#include "store/room_relink.h"

namespace vak {

// Reads one room file once and stages its RelinkedBytes, if any. True when
// staged.
bool RelinkRoom(const DoorDir& door, const std::string& spelling, const Relink& relink,
                ChangeSet& changes);

// Every existing room 1 to count but the rooms deleted (the change's
// cleared numbers), in ascending order: each link line that reads exactly
// a deleted room's number becomes "0". Returns how many rooms were staged;
// progress hears of every room number.
size_t ClearLinksInAllRooms(const DoorDir& door, const RoomDirectory& rooms, int16_t count,
                            ChangeSet& changes, ChangeProgress& progress = NoProgress());

}  // namespace vak
