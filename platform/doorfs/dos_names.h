// Decisions about DOS file names as pure functions of names and directory
// entries: case-blind matching, the capitals a new file gets, and 8.3
// wildcards. Only door_dir.cpp asks the system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vak {

// DOS names are used up to this many characters; the rest is dropped.
inline constexpr size_t kMaxDosNameLength = 79;

std::string UpperCase(std::string_view name);
std::string LowerCase(std::string_view name);
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The components of a DOS path ("PACK\SPRING.PAK" or "pack/x"): either
// slash separates, and blanks at the end of a name are ignored.
std::vector<std::string> SplitDosPath(std::string_view path);

// DOS 8.3 wildcard match, case-blind: '*' takes the rest of the name or of
// the extension, '?' one character (or none at the end). Names starting with
// '.' never match, so the program's hidden files stay out of every pattern.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace vak
