// The names file "vak.cfg": the sysop's names, shown where a room says `N
// and `L, and the names of the door and the board, which the published
// site goes by.
#pragma once

#include <string>

#include "platform/doorfs/door_dir.h"

namespace vak {

inline constexpr std::string_view kSysopNamesFileName = "vak.cfg";

struct SysopNames {
  std::string firstName;  // empty when the file has no SYSOPFIRST line
  std::string lastName;   // empty when the file has no SYSOPLAST line
};

SysopNames ReadSysopNames(const DoorDir& door);

struct DoorNames {
  std::string doorTitle;  // DOORTITLE, or empty
  std::string boardName;  // BBSNAME, or empty
};

DoorNames ReadDoorNames(const DoorDir& door);

}  // namespace vak
