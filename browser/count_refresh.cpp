// Re-reading the room count that the door's nodes raise while the browser
// is open.
#include "browser/count_refresh.h"

#include "platform/doorfs/dos_error.h"
#include "store/room_count.h"

namespace vak {

void RefreshRoomCount(const DoorDir& door, BrowserState& state) {
  try {
    int16_t count = ReadRoomCountLine(door);
    if (count > state.roomCount) state.roomCount = count;
  } catch (const RunTimeError&) {
    // Half-written by a node: the count the browser holds still stands.
  }
}

}  // namespace vak
