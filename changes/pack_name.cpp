// Checking a typed pack name, and the names a pack is made of.
#include "changes/pack_name.h"

#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

bool IsPackNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

bool IsValidPackName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPackNameLength || name.front() == '.') return false;
  for (char c : name)
    if (!IsPackNameCharacter(c)) return false;
  return true;
}

std::string PackNameRefusal(std::string_view name, std::string_view nothingDone) {
  return "'" + std::string(name) + "' is no pack name (" + std::string(kPackNameRule) + "); " +
         std::string(nothingDone);
}

size_t CountRoomFiles(const std::vector<std::string>& names) {
  size_t rooms = 0;
  for (const std::string& name : names)
    if (!SameNameIgnoringCase(name, kPackInfoFileName)) ++rooms;
  return rooms;
}

std::string PackPath(std::string_view name) {
  return "PACK\\" + std::string(name) + ".PAK";
}

}  // namespace vak
