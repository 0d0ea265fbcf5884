/*
 * Locates a room's options by number and tests whether the one a pending page hangs from is still
 * free. Both finders number options as FindRoomOptions lists them, and ReadEmptyParentOption
 * leaves the test itself to EmptyParentOptionIn.
 */
#include "changes/parent_option.h"

#include <algorithm>

#include "text/text_file.h"

namespace vak {

std::optional<OptionLines> FindShownOption(const RoomLines& lines, int option) {
  std::vector<OptionLines> options = FindRoomOptions(lines);
  if (option < 1 || static_cast<size_t>(option) > options.size()) return std::nullopt;
  OptionLines where = options[static_cast<size_t>(option) - 1];
  if (where.linkLine >= lines.size()) return std::nullopt;
  return where;
}

void FindShownOptions(const RoomLines& lines, std::vector<OptionLines>& options) {
  options = FindRoomOptions(lines);
  // Everything from the first incomplete option on is dropped, not just that one, so position plus
  // 1 stays the option's number.
  auto cut = std::find_if(options.begin(), options.end(),
                          [&](const OptionLines& where) { return where.linkLine >= lines.size(); });
  options.erase(cut, options.end());
}

std::optional<EmptyParentOption> ReadEmptyParentOption(const DoorDir& door,
                                                       const PendingPage& page) {
  if (!door.FileExists(page.parentFileName)) return std::nullopt;
  return EmptyParentOptionIn(ReadRoomLines(door, page.parentFileName), page);
}

std::optional<EmptyParentOption> EmptyParentOptionIn(RoomLines lines, const PendingPage& page) {
  std::optional<OptionLines> where = FindShownOption(lines, page.option);
  if (!where) return std::nullopt;
  // The file's label is cut to kMaxTextLength before it is compared with the one shown.
  std::string_view label = std::string_view(lines[where->labelLine]).substr(0, kMaxTextLength);
  if (label != page.shownLabel || ShownLink(lines[where->linkLine]) != RoomNumber{0})
    return std::nullopt;
  // The place is held as line indexes, which stay right when the lines are moved.
  return EmptyParentOption{std::move(lines), *where};
}

}  // namespace vak
