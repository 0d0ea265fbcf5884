// The options of a room as callers see them: a marker anywhere in a body
// line, then the label and the link line, the link read by its first word.
// The one place the command line finds options, so that every command
// counts and follows them as the display does.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "store/room_file.h"

namespace vak {

struct ShownOptionLink {
  size_t labelLine = 0;  // indexes into the room's lines
  size_t linkLine = 0;
  // The room the display follows; nothing for a link word that is no number.
  std::optional<RoomNumber> link;
};

// Every option of the room in the order the display numbers them.
std::vector<ShownOptionLink> ShownOptionLinks(const RoomLines& lines);

}  // namespace vak
