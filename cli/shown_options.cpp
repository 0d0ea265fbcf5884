/*
 * Lists a room's options by asking FindShownOption for number 1, 2 and so on until one is not
 * found.
 */
#include "cli/shown_options.h"

#include "authoring/parent_option.h"

namespace vak {

std::vector<ShownOptionLink> ShownOptionLinks(const RoomLines& lines) {
  std::vector<ShownOptionLink> options;
  for (int number = 1;; ++number) {
    std::optional<OptionLines> where = FindShownOption(lines, number);
    if (!where) return options;
    options.push_back({where->labelLine, where->linkLine, ShownLink(lines[where->linkLine])});
  }
}

}  // namespace vak
