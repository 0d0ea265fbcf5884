// The door at a glance: every room read once, side by side as check reads
// them, counted as callers see them. Changes nothing.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/room_file.h"

namespace vak {

// A room and its file's time.
struct TimedRoom {
  RoomNumber room = 0;
  std::time_t time = 0;
};

// What one author wrote: the author line as shown, in UTF-8.
struct AuthorTally {
  std::string author;
  long rooms = 0;
  long words = 0;
  TimedRoom newest;
};

struct DoorStats {
  long rooms = 0;
  std::optional<RoomNumber> roomCount;  // nothing when the count file holds no number
  long words = 0;                       // in the body lines, as shown
  long optionsWritten = 0;
  long optionsUnwritten = 0;
  long deadEnds = 0;  // rooms without any option
  long orphans = 0;   // rooms no chain of options from room 1 reaches
  // The most options a caller must take from room 1 to reach a room (the
  // shortest way to each, the longest of those).
  int farthest = 0;
  std::optional<TimedRoom> newest;
  std::optional<TimedRoom> oldest;
  // Most rooms first, then by name.
  std::vector<AuthorTally> authors;
};

using StatsProgress = std::function<void(long done, long total)>;

// Throws DoorReadRefused (door_search.h) as find does.
DoorStats CountDoor(const DoorDir& door, const StatsProgress& progress);

}  // namespace vak
