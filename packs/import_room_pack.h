// Import: the current rooms are replaced by those of a room pack, and the
// room count by the pack's. The pack is unpacked and checked before any
// room is touched, and the journal lets a crash be recovered at the next
// start, so a pack that fails to unpack, or an import cut short, loses
// no room.
#pragma once

#include <string>
#include <vector>

#include "screens/session.h"
#include "store/journal.h"

namespace vak {

enum class AfterImport { kPackMenu, kMainMenu };

// Asks, finds the pack and replaces the rooms. Returns kMainMenu when the
// sysop declined at the first question, kPackMenu otherwise.
AfterImport ImportRoomPack(Session& session);

// The door made whole at start-up, before the main menu is first drawn,
// under the lock the start-up's runner holds (RecoverUnfinishedWork):
// gives a line for each change completed or rolled back. Ctrl-Break is
// held back past an import's commit record; an import that cannot be
// completed ends the program with its words and the run-time error report.
std::vector<Recovery> RecoverUnfinishedWorkOnScreens(Session& session);

}  // namespace vak
