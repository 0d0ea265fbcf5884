// Rewriting the links of the door's rooms as delete and compaction do:
// each room read once and its relinked bytes staged in the change.
#pragma once

#include <functional>

#include "changes/room_directory.h"
#include "store/change_outcome.h"
#include "store/change_set.h"
#include "store/room_relink.h"

namespace vak {

// Every room first to last but those the change deletes (its cleared
// numbers) is read once and relinked by the change's relink, on several
// threads; in ascending order each changed room is then staged and each
// number handed to after (true when its room was staged). A room that
// cannot be read stops it there, as the reads one by one would. Only a
// block of rooms is held at a time.
void RelinkRoomsInOrder(const DoorDir& door, const RoomDirectory& rooms, long first, long last,
                        ChangeSet& changes,
                        const std::function<void(long room, bool staged)>& after);

// Every existing room 1 to count but the rooms deleted (the change's
// cleared numbers), in ascending order: each link line that reads exactly
// a deleted room's number becomes "0". Returns how many rooms were staged;
// progress hears of every room number.
size_t ClearLinksInAllRooms(const DoorDir& door, const RoomDirectory& rooms, int16_t count,
                            ChangeSet& changes, ChangeProgress& progress = NoProgress());

}  // namespace vak
