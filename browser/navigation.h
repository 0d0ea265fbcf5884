// Moving between rooms from the browser's prompt: following an option,
// jumping to a room number, going back through the history.
#pragma once

#include <string_view>

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

// The command began with a digit: follows that option of the room on
// screen; an option that leads nowhere yet goes to page authoring. A
// number that is no option, or a broken option, does nothing.
void FollowOption(Session& session, BrowserState& state, std::string_view command);

// Asks for a room number until one from 0 to the room count is typed; 0
// keeps the current room.
void JumpToRoom(Session& session, BrowserState& state);

// Back to the room shown before the current one.
void GoBack(BrowserState& state);

}  // namespace vak
