// F at the browser's prompt: find the rooms in which a text stands as
// callers see it, list them with the display's "<MORE>" paging, and go to
// one of them (pushed onto the history, so B leads back).
#pragma once

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

inline constexpr std::string_view kFindTextPrompt = " Find text : ";
inline constexpr std::string_view kGoToFoundRoomPrompt = " Go to room (Enter stays here) : ";
inline constexpr std::string_view kNothingFound = " Nothing found. Press any key to continue. ";

// Alt+K at a "<MORE>" pause of the list throws LeaveBrowser.
void FindRooms(Session& session, BrowserState& state);

}  // namespace vak
