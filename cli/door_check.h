// The whole check of a door: every room read once, by a few workers each
// reading one stretch of room numbers in order, then which rooms room 1
// reaches, then the data files. Changes nothing.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "cli/finding.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// The findings in lists that each come out sorted, so that none is sorted
// again.
struct DoorCheck {
  // Of the rooms as read: one list per stretch of room numbers, in order.
  std::vector<FindingList> roomFindings;
  FindingList orphans;                 // orphans and gaps, in room order
  FindingList claimFindings;           // of the node table's claims, by room
  FindingList doorFindings;            // of no room, by file name
  long roomsRead = 0;
  std::optional<RoomNumber> roomCount;  // nothing when the count file cannot be read
  bool entranceExists = false;          // whether room 1 exists

  size_t FindingCount() const;
  // True when no finding is more than a notice (none at all included).
  bool OnlyNotices() const;
  // Every finding by room, then those of no room by file name.
  void ForEachFinding(const std::function<void(const Finding&)>& visit) const;
};

// Called after each room with the rooms read and the rooms in all.
using CheckProgress = std::function<void(long done, long total)>;

DoorCheck CheckDoor(const DoorDir& door, const CheckProgress& progress);

}  // namespace vak
