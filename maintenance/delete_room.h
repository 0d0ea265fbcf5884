// Deleting the room on screen behind the browser's D, with every link to it cleared.
#pragma once

#include "browser/browser_state.h"
#include "console/session.h"

namespace vak {

void DeleteRoom(Session& session, BrowserState& state);

}  // namespace vak
