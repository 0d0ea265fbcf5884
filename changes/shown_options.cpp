/*
 * Pairs each place FindShownOptions reports with its link line's target, reusing both lists
 * between rooms.
 */
#include "changes/shown_options.h"

namespace vak {

const std::vector<ShownOptionLink>& ShownOptionFinder::Find(const RoomLines& lines) {
  FindShownOptions(lines, places_);
  options_.clear();
  for (const OptionLines& where : places_)
    options_.push_back({where, TargetOfLinkLine(lines[where.linkLine])});
  return options_;
}

}  // namespace vak
