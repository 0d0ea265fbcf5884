// Room files read and written whole, every line kept as long as it is,
// the single-character rules of colour lines, and where options stand.
#include "store/room_file.h"

#include <cerrno>
#include <charconv>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "store/room_markup.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

std::string RoomFileName(long room) {
  return "RM" + std::to_string(room) + ".vak";
}

std::optional<RoomNumber> ExactRoomNumberText(std::string_view text) {
  // Five digits keep the value at 99999 or less, so the sum cannot overflow and one range check
  // after the loop is enough.
  if (text.empty() || text.size() > 5 || text[0] == '0') return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kHighestRoom) return std::nullopt;
  return static_cast<RoomNumber>(value);
}

std::optional<RoomNumber> RoomNumberOfFileName(std::string_view name) {
  // The shortest name is "RM1.VAK", seven characters, which also keeps the substr calls below in
  // range; "RM12.vak" has eight, so the digits are substr(2, 2).
  if (name.size() < 7) return std::nullopt;
  if (!SameNameIgnoringCase(name.substr(0, 2), "RM")) return std::nullopt;
  if (!SameNameIgnoringCase(name.substr(name.size() - 4), ".VAK")) return std::nullopt;
  return ExactRoomNumberText(name.substr(2, name.size() - 6));
}

int FirstCharCode(std::string_view text) {
  if (text.empty() || text[0] == '\0') return 255;
  return static_cast<unsigned char>(text[0]);
}

// 'A' (65) gives 10 and '7' gives 7. Other characters are not refused: '!' (33) gives -15, which
// the mask turns into 241, and an empty line (255) gives 200.
int ColourFromLine(std::string_view line) {
  int c = FirstCharCode(line);
  int value = c < 'A' ? c - '0' : c - 55;
  return value & 0xFF;
}

LinkedRoom::LinkedRoom(const std::string& file)
    : std::runtime_error(file + " is a symbolic link"), file_(file) {}

RoomLines ReadRoomLines(const DoorDir& door, std::string_view fileName, LinkRule links) {
  RoomLines lines;
  if (links == LinkRule::kFollowed) {
    ReadRoomLines(door.OpenForReading(fileName), lines);
    return lines;
  }
  const std::string spelling = door.Resolve(fileName).value_or(std::string(fileName));
  InputFile file;
  if (DosCode code = door.TryOpenSpelled(spelling, file, links)) {
    // Saved first, since the link test below may change errno before the error is built.
    const int err = errno;
    if (door.IsSymbolicLink(spelling)) throw LinkedRoom(spelling);
    throw RunTimeError(code, spelling, "cannot read", err);
  }
  ReadRoomLines(std::move(file), lines);
  return lines;
}

void ReadRoomLines(InputFile file, RoomLines& lines) {
  TextFileReader reader(std::move(file));
  size_t count = 0;
  do {
    if (count == lines.size()) lines.emplace_back();
    reader.ReadWholeLine(lines[count++]);
  } while (!reader.AtEnd());
  // Drops lines left over from a longer room read into the same vector before.
  lines.resize(count);
}

std::string RoomFileBytes(const RoomLines& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    // The last line gets a line end too, even when the file it was read from had none.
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

std::vector<OptionLines> FindRoomOptions(const RoomLines& lines) {
  struct OptionPlaces {
    std::vector<OptionLines> options;
    const RoomBodyLines& source;
    void BodyLine() {}
    void Text(size_t, std::string_view) {}
    void Code(MarkupMeaning) {}
    void Option(std::string_view, std::string_view) {
      options.push_back({source.next - 2, source.next - 1});
    }
    void LineEnd() {}
  };
  RoomBodyLines source{lines};
  // Shares the walk's own counter by reference; a copy would never advance.
  OptionPlaces places{{}, source};
  WalkShownBody(source, places);
  return std::move(places.options);
}

std::optional<RoomNumber> ShownLink(std::string_view linkLine) {
  // Without the cast, bytes above 127 would be negative where char is signed and count as blanks.
  auto isBlankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t start = 0;
  while (start < linkLine.size() && isBlankOrControl(linkLine[start])) ++start;
  size_t end = start;
  while (end < linkLine.size() && !isBlankOrControl(linkLine[end])) ++end;
  if (end == start) return 0;
  return ParseIntegerWord(linkLine.substr(start, end - start));
}

OptionTarget TargetOfLinkLine(std::string_view linkLine) {
  std::optional<RoomNumber> link = ShownLink(linkLine);
  if (!link) return {LinkKind::kBroken, 0};
  if (*link == 0) return {LinkKind::kUnwritten, 0};
  return {LinkKind::kRoom, *link};
}

bool LinkLineIs(std::string_view line, RoomNumber room) {
  // Compared without making a string: renumbering asks this of every link
  // of every room.
  char text[8];
  // Eight characters hold any RoomNumber, as the longest text, "-32768", has six. to_chars adds no
  // terminating zero, so the length comes from end.
  auto [end, error] = std::to_chars(text, text + sizeof text, room);
  return error == std::errc() && line == std::string_view(text, end - text);
}

}  // namespace vak
