// The room pack screens behind the main menu's I: the pack menu with its
// items Import, Export and Quit.
#pragma once

#include "screens/session.h"

namespace vak {

// Shows the pack menu until the sysop leaves it (Q) or declines an import;
// then the main menu is drawn again.
void RoomPackMenu(Session& session);

}  // namespace vak
