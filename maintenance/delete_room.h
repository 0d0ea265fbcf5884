// Deleting the room on screen behind the browser's D, with every link to it
// cleared, and the offer to compact the numbering afterwards.
#pragma once

#include <string_view>

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

void DeleteRoom(Session& session, BrowserState& state);

// Deletes a file as the command interpreter's DEL does (a read-only room
// stays, and DEL says so on the screen): why it stays, or no code.
DosCode DeleteByCommand(Session& session, std::string_view fileName);

}  // namespace vak
