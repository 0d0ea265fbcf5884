// Closing the gaps in the room numbering behind the browser's C, and after
// a deletion when the sysop asks for it.
#pragma once

#include <string_view>

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

// Asks first when another node is writing a page, then compacts.
void CompactRooms(Session& session, BrowserState& state);
// Compacts at once: the deletion before it has asked already.
void CompactRoomsAfterDeletion(Session& session, BrowserState& state);

}  // namespace vak
