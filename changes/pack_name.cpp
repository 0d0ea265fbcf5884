// Checking a typed pack name, and the names a pack is made of.
#include "changes/pack_name.h"

#include <cctype>

#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

// Ranges are spelled out, so the locale has no say; a backslash, colon, space, "*" or "?" fails.
bool IsPackNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

bool IsValidPackName(std::string_view name) {
  // The empty test must come first, as front() needs a character.
  if (name.empty() || name.size() > kMaxPackNameLength || name.front() == '.') return false;
  for (char c : name)
    if (!IsPackNameCharacter(c)) return false;
  return true;
}

Refusal PackNameRefusal(std::string_view name, std::string_view nothingDone) {
  return {RefusalKind::kNoPackName, "'" + std::string(name) + "'",
          "is no pack name (" + std::string(kPackNameRule) + ")", std::string(nothingDone)};
}

size_t CountRoomFiles(const std::vector<std::string>& names) {
  size_t rooms = 0;
  // Whatever is not the header counts as a room, without a look at its spelling.
  for (const std::string& name : names)
    if (!SameNameIgnoringCase(name, kPackInfoFileName)) ++rooms;
  return rooms;
}

std::string_view PackNameOfArgument(std::string_view argument) {
  constexpr std::string_view kExtension = ".PAK";
  // A bare ".PAK" comes back whole rather than as an empty name, and the subtraction below cannot
  // wrap.
  if (argument.size() <= kExtension.size()) return argument;
  const std::string_view end = argument.substr(argument.size() - kExtension.size());
  for (size_t i = 0; i < end.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(end[i])) != kExtension[i]) return argument;
  // Only one extension goes: "spring.pak" gives "spring", "A.PAK.PAK" gives "A.PAK". The result
  // views the caller's characters and lives no longer than they do.
  return argument.substr(0, argument.size() - kExtension.size());
}

std::string PackPath(std::string_view name) {
  return "PACK\\" + std::string(name) + ".PAK";
}

}  // namespace vak
