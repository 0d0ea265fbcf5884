// The whole check of a door: every room read once, in number order, one
// at a time, then which rooms room 1 reaches, then the data files. Changes
// nothing.
#pragma once

#include <functional>
#include <vector>

#include "cli/finding.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

struct DoorCheck {
  std::vector<Finding> findings;  // sorted by room, then the others by file name
  long roomsRead = 0;
};

// Called after each room with the rooms read and the rooms in all.
using CheckProgress = std::function<void(long done, long total)>;

DoorCheck CheckDoor(const DoorDir& door, const CheckProgress& progress);

}  // namespace vak
