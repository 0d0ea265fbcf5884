/*
 * Copies each line that ForEachRoomLine finds into a string of its own, without its line end.
 */
#include "store/room_bytes.h"

namespace vak {

RoomLines SplitRoomBytes(std::string_view bytes) {
  RoomLines lines;
  ForEachRoomLine(
      bytes, [&](size_t start, size_t length) { lines.emplace_back(bytes.substr(start, length)); });
  return lines;
}

}  // namespace vak
