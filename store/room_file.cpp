// Room files read and written whole, every line kept as long as it is, and
// the single-character rules of colour lines.
#include "store/room_file.h"

#include "console/number_rule.h"
#include "console/text_file.h"

namespace vak {

std::string RoomFileName(long room) {
  return "RM" + std::to_string(room) + ".vak";
}

int FirstCharCode(std::string_view text) {
  if (text.empty() || text[0] == '\0') return 255;
  return static_cast<unsigned char>(text[0]);
}

int ColourFromLine(std::string_view line) {
  int c = FirstCharCode(line);
  int value = c < 'A' ? c - '0' : c - 55;
  return value & 0xFF;
}

RoomLines ReadRoomLines(const DoorDir& door, std::string_view fileName) {
  RoomLines lines;
  ReadRoomLines(door.OpenForReading(fileName), lines);
  return lines;
}

void ReadRoomLines(InputFile file, RoomLines& lines) {
  TextFileReader reader(std::move(file));
  size_t count = 0;
  do {
    if (count == lines.size()) lines.emplace_back();
    reader.ReadWholeLine(lines[count++]);
  } while (!reader.AtEnd());
  lines.resize(count);
}

std::string RoomFileBytes(const RoomLines& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

void WriteRoomLines(const DoorDir& door, std::string_view fileName, const RoomLines& lines,
                    Durability durability) {
  WriteWholeFile(door, fileName, RoomFileBytes(lines), durability);
}

std::array<std::string, 3> OptionEntryLines(const RoomOption& option) {
  return {std::string(kOptionMarker), option.label, FormatInteger(option.link)};
}

bool LinkLineIs(std::string_view line, RoomNumber room) {
  return line == FormatInteger(room);
}

std::vector<size_t> OptionMarkerLines(const RoomLines& lines) {
  std::vector<size_t> markers;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == kOptionMarker) markers.push_back(i);
  return markers;
}

}  // namespace vak
