// A room pack's names: the name a sysop types for it, the path it becomes,
// and the header file it carries. The typed name becomes "PACK\" + name +
// ".PAK", so it must stay a plain file name in the pack folder: a path, a
// wildcard or a control character could reach outside PACK or act as a
// pattern in the archiver's command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/change_outcome.h"

namespace vak {

// The pack's header: the count of the rooms packed, beside them.
inline constexpr std::string_view kPackInfoFileName = "RMINFO.VAK";

inline constexpr size_t kMaxPackNameLength = 64;

// 1 to 64 ASCII letters, digits, "_", "-" and ".", not starting with ".".
inline constexpr std::string_view kPackNameRule =
    "1 to 64 letters, digits, '_', '-' and '.', not starting with '.'";
bool IsValidPackName(std::string_view name);

// Why the name is refused, then what did not happen ("no pack was written").
Refusal PackNameRefusal(std::string_view name, std::string_view nothingDone);

// The room files among the names of a room set, its pack header not counted.
size_t CountRoomFiles(const std::vector<std::string>& names);

// The pack a name on the command line means: NAME.PAK (in any case) is
// the pack NAME, as a sysop typing a file name means it; the screens keep
// the name typed as it is.
std::string_view PackNameOfArgument(std::string_view argument);

// "PACK\" + name + ".PAK": the name is used unchanged, so SPRING.PAK gives
// PACK\SPRING.PAK.PAK.
std::string PackPath(std::string_view name);

}  // namespace vak
