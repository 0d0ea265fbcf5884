// The sysop's names from "vak.cfg", shown where a room says `N and `L.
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

}  // namespace vak
