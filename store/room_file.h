// Room files: "RM" + number + ".vak", four header lines (title colour,
// title, author colour, author), then the body with its options: an
// option code in a line, then the label and the link. Options written
// anew take the marker line "`O" of their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/files.h"
#include "store/room_markup.h"

namespace vak {

using RoomNumber = int16_t;
// The highest number a room can have: a node keeps room numbers in 16 bits.
inline constexpr RoomNumber kHighestRoom = 32767;
// Where every caller starts: the adventure's first room.
inline constexpr RoomNumber kEntrance = 1;

// Title colour, title, author colour, author: never read for codes.
inline constexpr size_t kHeaderLines = 4;
// The header's text lines, as indexes into a room's lines.
inline constexpr size_t kTitleLine = 1;
inline constexpr size_t kAuthorLine = 3;

// Every room file of a door, in the interpreter's wildcards.
inline constexpr std::string_view kRoomFilePattern = "RM*.VAK";

// "RM" + decimal number + ".vak".
std::string RoomFileName(long room);

// The room number a file name gives: "RM" + decimal digits + ".VAK" in any
// case, the number without leading zeros, 1 to 32767.
std::optional<RoomNumber> RoomNumberOfFileName(std::string_view name);

// The decimal text of a room number 1 to 32767 exactly as FormatInteger
// writes it (no blanks, no sign, no leading zeros), or nothing.
std::optional<RoomNumber> ExactRoomNumberText(std::string_view text);

// The code of the first character, 1-255; 255 for an empty text or one
// that starts with the character 0.
int FirstCharCode(std::string_view text);

// The colour value of a colour line, 0-255 (above 15: blinking).
int ColourFromLine(std::string_view line);

// A room file as its lines, each kept whole however long, and every line
// of the file however many, so that a rewrite loses nothing.
using RoomLines = std::vector<std::string>;

// A room file that is a symbolic link, met by a reader whose work others
// see (LinkRule::kRefused); its words name the file.
class LinkedRoom : public std::runtime_error {
 public:
  explicit LinkedRoom(const std::string& file);
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// Reads every line (at least one: an empty file is one empty line).
// Throws RunTimeError when the file is missing or cannot be read, and
// LinkedRoom for a link that the rule refuses.
RoomLines ReadRoomLines(const DoorDir& door, std::string_view fileName,
                        LinkRule links = LinkRule::kFollowed);
// The same from a file already open, into lines whose strings are reused:
// a reader of every room allocates only for a room longer than the last.
void ReadRoomLines(InputFile file, RoomLines& lines);

// A room's lines from the first body line on, as the body walk
// (WalkShownBody) asks for them; next is the index of the line it gives
// next. A label or link asked for past the end is empty, and its index
// lies past the end too.
struct RoomBodyLines {
  const RoomLines& lines;
  size_t next = kHeaderLines;
  bool operator()(BodyLinePart part, std::string_view& line) {
    const size_t index = next++;
    if (index < lines.size()) {
      line = lines[index];
      return true;
    }
    return part != BodyLinePart::kBody;
  }
};

// The bytes WriteRoomLines writes: every line followed by CR LF.
std::string RoomFileBytes(const RoomLines& lines);

// Replaces the room file with the lines, each followed by CR LF.
void WriteRoomLines(const DoorDir& door, std::string_view fileName, const RoomLines& lines,
                    Durability durability = Durability::kSynced);

// One option of a room: the text shown for it and the room it leads to
// (0: the page behind it is not written yet).
struct RoomOption {
  std::string label;
  RoomNumber link = 0;
};

// The three lines of an option entry: the marker, the label, the link as
// plain decimal text.
std::array<std::string, 3> OptionEntryLines(const RoomOption& option);

// Where one option of a room stands: the lines of its label and its link,
// as indexes into RoomLines. When the file ends first they lie past its
// end, and callers see an empty label and the link 0.
struct OptionLines {
  size_t labelLine = 0;
  size_t linkLine = 0;
};

// Every option of the room in the order callers see them numbered (option
// 1 first), found as the door's display finds them: after the four header
// lines, an option code anywhere in the first 255 characters of a line
// (two in one line are two options), and the two file lines after it are
// its label and link, never read for codes themselves.
std::vector<OptionLines> FindRoomOptions(const RoomLines& lines);

// The two readings of a link line. The display, and so every caller who
// picks an option, takes its first word as a number: " 5", "05" and "5 x"
// all lead to room 5; a page being written and a parent's option are
// judged the same way, since that is where a caller would go. Renumbering
// (delete, compaction) rewrites a link line whole, so it takes only a line
// that is exactly the room's decimal text: any other line would lose what
// else it holds, and a line the sysop wrote some other way is left as he
// wrote it.

// The display's reading: the first word as a number, 0 for a line without
// a word, nothing for a word that is no number.
std::optional<RoomNumber> ShownLink(std::string_view linkLine);

// Where an option leads, by the display's reading of its link line: a page
// not written yet (link 0), a room (which may have no file), or broken (a
// first word that is no number: shown, but it cannot be followed).
enum class LinkKind { kUnwritten, kRoom, kBroken };
struct OptionTarget {
  LinkKind kind = LinkKind::kUnwritten;
  RoomNumber room = 0;  // for kRoom
  bool operator==(const OptionTarget&) const = default;
};
OptionTarget TargetOfLinkLine(std::string_view linkLine);

// Renumbering's reading: true when the line is exactly the decimal text of
// the room, as FormatInteger writes it.
bool LinkLineIs(std::string_view line, RoomNumber room);

}  // namespace vak
