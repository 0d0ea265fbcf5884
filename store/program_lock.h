// The lock that copies of vakedit working in one door take among
// themselves (two sysop logins, a cron job): a change to many rooms
// (delete, compaction, import) holds it exclusively for its whole length,
// a reader that must see the rooms whole (export, check) holds it shared.
// The door's nodes never open it, and no wildcard of the program matches
// its name. An flock, so a copy that crashed holds it no longer.
#pragma once

#include <string_view>

namespace vak {

inline constexpr std::string_view kProgramLockName = "VAKEDIT.LCK";

}  // namespace vak
