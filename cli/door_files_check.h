// The findings about the door's data files, apart from the rooms: the
// count file, the sysop names, the node table and its claims, a data file
// spelled twice, and work files vakedit left when cut short.
#pragma once

#include <optional>
#include <vector>

#include "cli/finding.h"
#include "platform/doorfs/door_dir.h"
#include "store/room_file.h"

namespace vak {

// The room count, or nothing (and a finding) when the count file is
// missing or holds a line that is no number.
std::optional<RoomNumber> CheckCountFile(const DoorDir& door, std::vector<Finding>& findings);

void CheckSysopNames(const DoorDir& door, std::vector<Finding>& findings);

// The table's form and every claim on a room gone or an option no longer 0.
void CheckNodeTable(const DoorDir& door, std::vector<Finding>& findings);

// Data files spelled twice, and the temporaries, journals and staging
// folders of vakedit. Called while this copy holds the program lock
// shared, so no copy is changing the rooms and none of them is in use.
void CheckDoorEntries(const DoorDir& door, std::vector<Finding>& findings);

}  // namespace vak
