// The two endings of a page written past the claim. The commit makes the
// work file the next numbered room, raises the count and links the
// parent's option to it, never overwriting a room, never linking the
// option to another node's page and never leaving it linked to nothing;
// when it cannot, the page is kept aside under a name of its own. The
// abandon creates nothing. Either way the claim is released.
#pragma once

#include "authoring/claim_hold.h"
#include "changes/pending_page.h"
#include "screens/browser_state.h"
#include "screens/session.h"
#include "store/work_file.h"

namespace vak {

// How often the commit takes the next number when a node has just taken
// the one it chose, before it keeps the page aside.
inline constexpr int kMaxRoomNumberTries = 100;

// After the options: the new room is shown next (Go Back leads to the
// parent), or the parent again with a notice naming the kept page.
void CommitNewPage(Session& session, BrowserState& state, const PendingPage& page,
                   ClaimHold& claim);

// After "/a": the work file keeps what was typed; the parent is shown again.
void AbandonNewPage(BrowserState& state, const PendingPage& page, WorkFile& work, ClaimHold& claim);

}  // namespace vak
