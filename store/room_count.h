// The count file "Vak.dat": the room count, then three values the door
// keeps there that this program writes back exactly as it found them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/doorfs/door_dir.h"

namespace vak {

inline constexpr std::string_view kRoomCountFileName = "Vak.dat";

struct RoomCountFile {
  int16_t roomCount = 0;
  std::array<int16_t, 3> carried{};
};

// Reads the four numbers; missing lines read as 0. Stops the program with
// 2 when the file is missing and 106 when a line is not a number.
RoomCountFile ReadRoomCount(const DoorDir& door);
// Reads only the first line's number.
int16_t ReadRoomCountLine(const DoorDir& door);
// Replaces the file with the four lines (synced: a lost count would let
// the next commit overwrite a room).
void WriteRoomCount(const DoorDir& door, const RoomCountFile& count);

}  // namespace vak
