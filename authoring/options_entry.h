// The options of a new page: how many, then each one's label and the room
// it leads to, appended to the work file as marker, label and link lines.
#pragma once

#include "changes/pending_page.h"
#include "screens/session.h"
#include "store/work_file.h"

namespace vak {

// The room model the door's nodes hold keeps ten options per room.
inline constexpr int kMaxNewPageOptions = 10;

// Asks for the options, writes them and closes the work file. A link
// above the count held makes the count file be read again, so rooms the
// door's nodes added since the claim are accepted.
void EnterOptions(Session& session, PendingPage& page, WorkFile& work);

}  // namespace vak
