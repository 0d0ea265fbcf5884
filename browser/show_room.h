// Showing the current room the way callers see it: its header, its body
// and its options, read from its file one line at a time.
#pragma once

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

// Clears the screen, settles the current room (see room_choice.h), draws
// it and fills state.shownOptions; leaves the text colour at 2 with the
// cursor below the body. Without any room to show, it says so on an
// otherwise empty screen and sets state.roomShown to false. Alt+K at a
// "<MORE>" pause throws LeaveBrowser.
void ShowRoom(Session& session, BrowserState& state);

}  // namespace vak
