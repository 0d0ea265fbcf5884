// What happens once when vakedit starts in a door directory, before the
// main menu is first drawn.
#pragma once

#include "console/session.h"

namespace vak {

// Makes the pack folder and moves stray room packs into it; neither can
// fail in a way the sysop sees.
void StartUp(Session& session);

}  // namespace vak
