// Writing a new page behind an option that leads nowhere yet: the offer,
// the claim in the node table, then the page entry and its commit.
#pragma once

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

// option: the number of the chosen option on screen, from 1. Comes back to
// the browser loop, which shows the current room (the new room after a
// commit); Alt+K at the question or a notice throws LeaveBrowser.
void OfferNewPage(Session& session, BrowserState& state, int option);

}  // namespace vak
