// Room files read and written whole, every line kept as long as it is,
// the single-character rules of colour lines, and where options stand.
#include "store/room_file.h"

#include "store/room_markup.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

// Title colour, title, author colour, author: never read for codes.
constexpr size_t kHeaderLines = 4;

}  // namespace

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
  TextFileReader reader(door, fileName);
  RoomLines lines;
  do {
    lines.push_back(reader.ReadWholeLine());
  } while (!reader.AtEnd());
  return lines;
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

std::vector<OptionLines> FindRoomOptions(const RoomLines& lines) {
  std::vector<OptionLines> options;
  size_t next = kHeaderLines;
  while (next < lines.size()) {
    std::string_view line = std::string_view(lines[next]).substr(0, kMaxTextLength);
    ++next;
    WalkBodyLine(
        line, [](size_t, std::string_view) {},
        [&](char code) {
          if (code != kOptionCode) return;
          options.push_back(OptionLines{next, next + 1});
          next += 2;
        });
  }
  return options;
}

std::optional<RoomNumber> ShownLink(std::string_view linkLine) {
  auto isBlankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t start = 0;
  while (start < linkLine.size() && isBlankOrControl(linkLine[start])) ++start;
  size_t end = start;
  while (end < linkLine.size() && !isBlankOrControl(linkLine[end])) ++end;
  if (end == start) return 0;
  return ParseIntegerWord(linkLine.substr(start, end - start));
}

}  // namespace vak
