// Reading the sysop names: keys compared exactly, one separator character
// skipped, the last line of a key winning.
#include "store/sysop_names.h"

#include "text/text_file.h"

namespace vak {

namespace {

// The value after a key and the one separator character that follows it.
bool TakeValue(const std::string& line, std::string_view key, std::string& value) {
  if (line.compare(0, key.size(), key) != 0) return false;
  size_t start = key.size() + 1;
  value = start < line.size() ? line.substr(start) : std::string();
  return true;
}

}  // namespace

SysopNames ReadSysopNames(const DoorDir& door) {
  TextFileReader reader(door, kSysopNamesFileName);
  SysopNames names;
  do {
    std::string line = reader.ReadFileLine();
    if (!TakeValue(line, "SYSOPFIRST", names.firstName))
      TakeValue(line, "SYSOPLAST", names.lastName);
  } while (!reader.AtEnd());
  return names;
}

}  // namespace vak
