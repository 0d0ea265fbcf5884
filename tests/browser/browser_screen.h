// What the browser's tests read off the screen: the fresh command prompt
// and the room on show.
#pragma once

#include <string>

#include "tests/support/screen_text.h"

namespace vak::test {

inline const std::string kFreshPrompt = std::string(" Please choose an option : ") + '\0';

// The number after "Room # " on row 1, or 0 on the screen without a room.
inline int RoomOnScreen(const Screen& screen) {
  std::string row = test::Row(screen, 1);
  if (row.rfind("Room # ", 0) != 0) return 0;
  return std::stoi(row.substr(7));
}

}  // namespace vak::test
