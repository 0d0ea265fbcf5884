// Finding rooms across the whole door: every room read once, by a few
// workers each reading one stretch of room numbers in order, the rooms
// found joined in room order. Changes nothing.
#pragma once

#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "changes/room_search.h"
#include "changes/room_directory.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// The door cannot be read as its callers see it: a change's journal is
// there (the rooms may be half changed), or a room is a symbolic link
// (its lines would be another file's). The words name the file.
class DoorReadRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rooms of the door from its one listing, which also looks for the
// journal of a change or an import that was cut short: throws
// DoorReadRefused naming it.
RoomDirectory ListRoomsOfWholeDoor(const DoorDir& door);

// The room's file as a reader may print it: throws DoorReadRefused for a
// room that is a symbolic link.
void RefuseLinkedRoom(const DoorDir& door, const RoomDirectory& rooms, RoomNumber room);

// Reads the room by the name the listing gave; a room that cannot be read
// throws RunTimeError naming it.
void ReadListedRoom(const DoorDir& door, const std::string& spelling, RoomLines& lines);

// The room file's time (its last change).
std::time_t RoomFileTime(const DoorDir& door, const std::string& spelling);

struct DoorSearchResult {
  std::vector<RoomFound> rooms;  // in room order
  long roomsRead = 0;
};

// Called now and then with the rooms looked at and the rooms in all.
using SearchProgress = std::function<void(long done, long total)>;

// What a room that is a symbolic link is to a search: refused, for what
// is printed for others (the command line), or read through, for the
// screens, which show the sysop alone what a room shows.
enum class LinkedRooms { kRefused, kRead };

// Every room the search lets through. A room that cannot be read throws
// RunTimeError naming it.
DoorSearchResult SearchDoor(const DoorDir& door, const RoomSearch& search,
                            const SearchProgress& progress,
                            LinkedRooms linked = LinkedRooms::kRefused);

}  // namespace vak
