#include "authoring/parent_option.h"

#include "console/number_rule.h"
#include "console/text_file.h"

namespace vak {

namespace {

constexpr size_t kHeaderLines = 4;
constexpr char kMarkup = '`';

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::optional<OptionLines> FindShownOption(const RoomLines& lines, int option) {
  int counter = 0;
  size_t next = kHeaderLines;
  while (next < lines.size()) {
    // The display sees only the first 255 characters of a line.
    std::string_view line = std::string_view(lines[next]).substr(0, kMaxTextLength);
    ++next;
    for (size_t i = 0; i < line.size(); i += 2) {
      while (i < line.size() && line[i] != kMarkup) ++i;
      if (i + 1 >= line.size()) break;  // no backtick left, or one without a code
      if (line[i + 1] != 'O') continue;
      // The label and link lines are taken as such and never walked.
      size_t label = next;
      next += 2;
      if (++counter < option) continue;
      if (label + 1 >= lines.size()) return std::nullopt;
      return OptionLines{label, label + 1};
    }
  }
  return std::nullopt;
}

std::optional<RoomNumber> ShownLink(std::string_view linkLine) {
  size_t start = 0;
  while (start < linkLine.size() && IsBlankOrControl(linkLine[start])) ++start;
  size_t end = start;
  while (end < linkLine.size() && !IsBlankOrControl(linkLine[end])) ++end;
  if (end == start) return 0;
  return ParseIntegerWord(linkLine.substr(start, end - start));
}

std::optional<EmptyParentOption> ReadEmptyParentOption(const DoorDir& door,
                                                       const PendingPage& page) {
  if (!door.FileExists(page.parentFileName)) return std::nullopt;
  return EmptyParentOptionIn(ReadRoomLines(door, page.parentFileName), page);
}

std::optional<EmptyParentOption> EmptyParentOptionIn(RoomLines lines, const PendingPage& page) {
  std::optional<OptionLines> where = FindShownOption(lines, page.option);
  if (!where) return std::nullopt;
  std::string_view label = std::string_view(lines[where->labelLine]).substr(0, kMaxTextLength);
  if (label != page.shownLabel || ShownLink(lines[where->linkLine]) != RoomNumber{0})
    return std::nullopt;
  return EmptyParentOption{std::move(lines), *where};
}

}  // namespace vak
