// The room count as the door's nodes raise it while the browser is open:
// a room number above the count the browser holds is checked against the
// count file once more before it is taken as out of range.
#pragma once

#include "platform/doorfs/door_dir.h"
#include "screens/browser_state.h"

namespace vak {

// Reads line 1 of the count file again and raises the held count when the
// file says more. A smaller or unreadable count is ignored: a node may be
// rewriting the file at this moment, and rooms are never taken away
// behind the browser's back.
void RefreshRoomCount(const DoorDir& door, BrowserState& state);

}  // namespace vak
