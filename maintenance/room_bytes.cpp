/*
 * Cuts a room's bytes into lines, looking no further than the first Ctrl-Z.
 */
#include "maintenance/room_bytes.h"

namespace vak {

RoomLines SplitRoomBytes(std::string_view bytes) {
  size_t end = bytes.find('\x1a');
  if (end == std::string_view::npos) end = bytes.size();
  RoomLines lines;
  size_t position = 0;
  // The body runs once even for no bytes, giving one empty line; "A", CR, LF gives just "A", with
  // no empty line after it.
  do {
    size_t lineEnd = bytes.find('\r', position);
    if (lineEnd == std::string_view::npos || lineEnd > end) lineEnd = end;
    lines.emplace_back(bytes.substr(position, lineEnd - position));
    position = lineEnd;
    if (position < end) {
      ++position;  // the CR
      if (position < end && bytes[position] == '\n') ++position;
    }
  } while (position < end);
  return lines;
}

}  // namespace vak
