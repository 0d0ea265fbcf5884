// Reading and rewriting the count file by the file integer rule.
#include "store/room_count.h"

#include "platform/doorfs/files.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

RoomCountFile ReadRoomCount(const DoorDir& door) {
  TextFileReader reader(door, kRoomCountFileName);
  RoomCountFile count;
  count.roomCount = reader.ReadFileInteger();
  // Passes over what is left of the line, so that the next number is read from the line after it.
  reader.SkipLine();
  for (int16_t& value : count.carried) {
    value = reader.ReadFileInteger();
    reader.SkipLine();
  }
  return count;
}

int16_t ReadRoomCountLine(const DoorDir& door) {
  TextFileReader reader(door, kRoomCountFileName);
  return reader.ReadFileInteger();
}

void WriteRoomCount(const DoorDir& door, const RoomCountFile& count) {
  // The lines go out in the order ReadRoomCount takes them, count first, and are gathered before
  // the file is replaced in a single write.
  std::string bytes = FormatInteger(count.roomCount) + "\r\n";
  for (int16_t value : count.carried) bytes += FormatInteger(value) + "\r\n";
  WriteWholeFile(door, kRoomCountFileName, bytes, Durability::kSynced);
}

}  // namespace vak
