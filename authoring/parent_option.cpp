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

// Calls found with the index of each option's label line, in the order
// the display numbers options, until it returns false.
template <typename Found>
void WalkShownOptions(const RoomLines& lines, Found found) {
  size_t next = kHeaderLines;
  while (next < lines.size()) {
    // The display sees only the first 255 characters of a line.
    std::string_view line = std::string_view(lines[next]).substr(0, kMaxTextLength);
    ++next;
    for (size_t i = 0; i < line.size(); i += 2) {
      i = line.find(kMarkup, i);
      if (i == std::string_view::npos || i + 1 >= line.size()) break;  // none left, or no code
      if (line[i + 1] != 'O') continue;
      // The label and link lines are taken as such and never walked.
      size_t label = next;
      next += 2;
      if (!found(label)) return;
    }
  }
}

}  // namespace

std::optional<OptionLines> FindShownOption(const RoomLines& lines, int option) {
  std::optional<OptionLines> where;
  int counter = 0;
  WalkShownOptions(lines, [&](size_t label) {
    if (++counter < option) return true;
    if (label + 1 < lines.size()) where = OptionLines{label, label + 1};
    return false;
  });
  return where;
}

void FindShownOptions(const RoomLines& lines, std::vector<OptionLines>& options) {
  options.clear();
  WalkShownOptions(lines, [&](size_t label) {
    if (label + 1 >= lines.size()) return false;
    options.push_back({label, label + 1});
    return true;
  });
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
  // The place is held as line indexes, which stay valid when the lines are moved.
  return EmptyParentOption{std::move(lines), *where};
}

}  // namespace vak
