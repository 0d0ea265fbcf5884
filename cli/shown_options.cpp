#include "cli/shown_options.h"

#include "authoring/parent_option.h"

namespace vak {

void ShownOptionLinks(const RoomLines& lines, std::vector<ShownOptionLink>& options) {
  std::vector<OptionLines> places;
  FindShownOptions(lines, places);
  options.clear();
  for (const OptionLines& where : places)
    options.push_back({where.labelLine, where.linkLine, ShownLink(lines[where.linkLine])});
}

}  // namespace vak
