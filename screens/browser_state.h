// What the room browser holds while it runs; the maintenance and authoring
// screens work on it. Depends only on the store, so those screens can use
// it without depending on the browser loop.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "screens/room_history.h"
#include "store/change_generation.h"
#include "store/room_count.h"
#include "store/room_file.h"
#include "store/sysop_names.h"

namespace vak {

inline constexpr int16_t EditorNode = 0;

// One option as the page display read it.
struct ShownOption {
  std::string label;
  OptionTarget target;
};

// Every option of the room on screen, however many.
using ShownOptions = std::vector<ShownOption>;

struct BrowserState {
  RoomNumber currentRoom = 1;
  int16_t roomCount = 0;
  std::array<int16_t, 3> carried{};
  SysopNames sysopNames;
  RoomHistory history;
  ShownOptions shownOptions;
  std::string roomFileName;  // of the room on screen, as the display opened it
  bool roomShown = false;    // false when no room could be shown at all
  int16_t ownNode = EditorNode;
  // The change generation when the room on screen was drawn; nothing when
  // another copy was changing the rooms then. A state made by hand stands
  // for a door that no change has touched.
  std::optional<ChangeGeneration> generation = 0;
};

// Raised by Alt+K at a browser key wait: back to the main menu at once.
class LeaveBrowser : public std::exception {
 public:
  const char* what() const noexcept override { return "leave browser"; }
};

}  // namespace vak
