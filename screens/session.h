// What every screen works with: the console and the door directory.
#pragma once

#include "console/console.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

struct Session {
  Console& console;
  const DoorDir& door;
};

}  // namespace vak
