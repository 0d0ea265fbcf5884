// The main menu: S sets up the node table, E opens the browser, I the room
// packs, Q ends the program.
#pragma once

#include "screens/session.h"

namespace vak {

void DrawMainMenu(Console& console);
// Returns when the sysop leaves by Q (or Page Down).
void MainMenu(Session& session);

}  // namespace vak
