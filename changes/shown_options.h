// The options of a room as callers see them: a marker anywhere in a body
// line, then the label and the link line, the link read by its first word.
// The one place the command line finds options, so that every command
// counts and follows them as the display does.
#pragma once

#include <optional>
#include <vector>

#include "changes/parent_option.h"
#include "store/room_file.h"

namespace vak {

struct ShownOptionLink {
  OptionLines where;  // indexes into the room's lines
  OptionTarget target;
};

// Finds options room after room, keeping its lists' room between rooms.
class ShownOptionFinder {
 public:
  // Every option of the room in the order the display numbers them; valid
  // until the next call.
  const std::vector<ShownOptionLink>& Find(const RoomLines& lines);

 private:
  std::vector<OptionLines> places_;
  std::vector<ShownOptionLink> options_;
};

}  // namespace vak
