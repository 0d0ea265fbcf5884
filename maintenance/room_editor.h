// The room editor behind the browser's E: changes one field of the room on screen.
#pragma once

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

void EditRoom(Session& session, BrowserState& state);

}  // namespace vak
