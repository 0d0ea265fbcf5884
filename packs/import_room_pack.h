// Import: the current rooms are replaced by those of a room pack, and the
// room count by the pack's. The pack is unpacked and checked before any
// room is touched, and the journal lets a crash be recovered at the next
// start, so a pack that fails to unpack, or an import cut short, loses
// no room.
#pragma once

#include <optional>
#include <string>

#include "screens/session.h"

namespace vak {

enum class AfterImport { kPackMenu, kMainMenu };

// Asks, finds the pack and replaces the rooms. Returns kMainMenu when the
// sysop declined at the first question, kPackMenu otherwise.
AfterImport ImportRoomPack(Session& session);

// Finishes or undoes an import that was cut short (the journal says how
// far it got) and returns one line saying which; nothing when there was
// none. Runs at start-up, before the main menu is first drawn.
// Ctrl-Break is held back meanwhile; a journal that cannot be completed
// ends the program with its words and the run-time error report.
std::optional<std::string> RecoverInterruptedImport(Session& session);

}  // namespace vak
