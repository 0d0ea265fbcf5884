// What happens once when vakedit starts in a door directory, before the
// main menu is first drawn.
#pragma once

#include "screens/session.h"

namespace vak {

// Completes or rolls back a change to the rooms that a crash cut short
// (saying so on a cleared screen), then makes the pack folder and moves
// stray room packs into it; neither of those can fail in a way the sysop sees.
void StartUp(Session& session);

}  // namespace vak
