// What every screen works with: the console and the door directory.
#pragma once

#include <cstddef>
#include <functional>

#include "console/console.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

struct Session {
  Console& console;
  const DoorDir& door;
  // Only tests set it: called before each step of a committed journal of
  // a change the screens make, to stop the change there as a kill would.
  std::function<void(size_t step)> journalProbe = {};
};

}  // namespace vak
