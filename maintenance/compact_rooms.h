// Closing the gaps in the room numbering behind the browser's C.
#pragma once

#include "browser/browser_state.h"
#include "console/session.h"

namespace vak {

void CompactRooms(Session& session, BrowserState& state);

}  // namespace vak
