#include "store/room_relink.h"

#include <algorithm>

#include "store/room_bytes.h"
#include "text/number_rule.h"

namespace vak {

std::optional<RoomNumber> Relink::NewNumber(RoomNumber room) const {
  if (std::find(cleared.begin(), cleared.end(), room) != cleared.end()) return 0;
  if (room < 1 || room > renumberUpTo) return std::nullopt;
  auto below = std::lower_bound(gaps.begin(), gaps.end(), room);
  if (below != gaps.end() && *below == room) return 0;
  return static_cast<RoomNumber>(room - (below - gaps.begin()));
}

std::optional<std::string> Relink::NewLink(std::string_view link) const {
  std::optional<RoomNumber> target = ExactRoomNumberText(link);
  if (!target) return std::nullopt;
  std::optional<RoomNumber> number = NewNumber(*target);
  if (!number) return std::nullopt;
  return FormatInteger(*number);
}

bool RelinkLines(RoomLines& lines, const Relink& relink) {
  bool changed = false;
  for (const OptionLines& option : FindRoomOptions(lines)) {
    if (option.linkLine >= lines.size()) break;  // cut short by the end of the file
    std::string& line = lines[option.linkLine];
    std::optional<std::string> link = relink.NewLink(line);
    if (link && *link != line) {
      line = std::move(*link);
      changed = true;
    }
  }
  return changed;
}

namespace {

// Bytes that SplitRoomBytes and RoomFileBytes give back unchanged: no
// Ctrl-Z, every CR followed by LF, the last line ended too. (A lone LF
// belongs to its line and is written back as it is.)
bool InWrittenForm(std::string_view bytes) {
  if (!bytes.ends_with("\r\n") || bytes.find('\x1a') != std::string_view::npos) return false;
  for (size_t cr = bytes.find('\r'); cr != std::string_view::npos; cr = bytes.find('\r', cr + 1))
    if (cr + 1 == bytes.size() || bytes[cr + 1] != '\n') return false;
  return true;
}

}  // namespace

std::optional<std::string> RelinkedBytes(std::string_view bytes, const Relink& relink) {
  // A link line is never the first line, so a CR LF always comes before it.
  if (relink.cleared.size() == 1 && relink.renumberUpTo == 0 && InWrittenForm(bytes) &&
      bytes.find("\r\n" + FormatInteger(relink.cleared.front()) + "\r\n") ==
          std::string_view::npos)
    return std::nullopt;
  RoomLines lines = SplitRoomBytes(bytes);
  RelinkLines(lines, relink);
  std::string rewritten = RoomFileBytes(lines);
  if (rewritten == bytes) return std::nullopt;
  return rewritten;
}

}  // namespace vak
