// A room file's bytes split into lines by the rules every reader of the
// door keeps (a line ends at CR, one LF after it belongs to the line end,
// Ctrl-Z ends the file), so a room read once as bytes can be both
// compared with its rewrite and changed line by line.
#pragma once

#include <string_view>

#include "store/room_file.h"

namespace vak {

// The lines ReadRoomLines gives for a file of these bytes (at least one).
RoomLines SplitRoomBytes(std::string_view bytes);

}  // namespace vak
