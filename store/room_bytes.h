// A room file's bytes split into lines by the rules every reader of the
// door keeps (a line ends at CR, one LF after it belongs to the line end,
// Ctrl-Z ends the file), so a room read once as bytes can be both
// compared with its rewrite and changed line by line.
#pragma once

#include <string_view>

#include "store/room_file.h"

namespace vak {

// Calls line(start, length) for each line of SplitRoomBytes in turn: where
// it stands in the bytes, its line end not counted.
template <typename LineVisitor>
void ForEachRoomLine(std::string_view bytes, LineVisitor line) {
  size_t end = bytes.find('\x1a');
  if (end == std::string_view::npos) end = bytes.size();
  size_t position = 0;
  do {
    size_t lineEnd = bytes.find('\r', position);
    if (lineEnd == std::string_view::npos || lineEnd > end) lineEnd = end;
    line(position, lineEnd - position);
    position = lineEnd;
    if (position < end) {
      ++position;  // the CR
      if (position < end && bytes[position] == '\n') ++position;
    }
  } while (position < end);
}

// The lines ReadRoomLines gives for a file of these bytes (at least one).
RoomLines SplitRoomBytes(std::string_view bytes);

}  // namespace vak
