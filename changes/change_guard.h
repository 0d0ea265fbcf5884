// What delete and compaction make sure of before they change anything, so
// that a door file they cannot change never leaves them half done: every
// room they read is a plain file spelled once, every room they move is
// writable, and so is the count file when they rewrite it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "changes/room_directory.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// Refuses (ChangeRefused) an existing room that is not a plain file (a
// folder, a FIFO, a link to nothing), that has a second spelling, or that
// is read-only when the change moves it. What the listing says settles a
// room that is only read; a link, a listing without types and a room
// that moves cost one status call.
void CheckRoom(const DoorDir& door, const RoomDirectory& rooms, long room, bool moves);
// Refuses a count file that is not a plain, writable file.
void CheckCountFile(const DoorDir& door);

// The spellings of the data files a change reads and writes (the count
// file, the node table), gathered from the room listing the change makes
// anyway (RoomDirectory's otherEntry).
class DataFileSpellings {
 public:
  void Visit(std::string_view name);
  // Refuses a data file spelled twice, as a room spelled twice is: the
  // change would read and write one file while a node reads the other.
  void Check() const;

 private:
  std::vector<std::string> count_;
  std::vector<std::string> nodeTable_;
};

}  // namespace vak
