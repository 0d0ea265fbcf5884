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

// Every line of the file, each given to `take` to try its keys on.
template <typename Take>
void ReadKeys(const DoorDir& door, Take&& take) {
  TextFileReader reader(door, kSysopNamesFileName);
  do {
    take(reader.ReadFileLine());
  } while (!reader.AtEnd());
}

}  // namespace

SysopNames ReadSysopNames(const DoorDir& door) {
  SysopNames names;
  ReadKeys(door, [&names](const std::string& line) {
    if (!TakeValue(line, "SYSOPFIRST", names.firstName))
      TakeValue(line, "SYSOPLAST", names.lastName);
  });
  return names;
}

DoorNames ReadDoorNames(const DoorDir& door) {
  DoorNames names;
  ReadKeys(door, [&names](const std::string& line) {
    if (!TakeValue(line, "DOORTITLE", names.doorTitle))
      TakeValue(line, "BBSNAME", names.boardName);
  });
  return names;
}

}  // namespace vak
