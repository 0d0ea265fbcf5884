// The screens' side of the runner of door work (changes/door_work.h): what
// each entry of the screens needs of the door, one row an entry, and what
// the sysop is told while another copy of vakedit holds the lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "changes/door_work.h"
#include "screens/session.h"

namespace vak {

inline constexpr std::string_view kAnotherCopyIsChanging =
    " Another copy of vakedit is changing the rooms; nothing was changed. ";

// The entries of the screens and what each needs of the door. Start-up
// finishes what a crash cut short unless another copy is at work (which
// finishes it itself); delete, compaction and import change many rooms;
// export and find read them whole; a page's commit waits rather than lose the typed
// page; the room editor writes one room as a node writes one, once no
// copy renumbers the rooms (waited for, as a page's commit waits), so that
// it can tell whether the room still bears the number it was shown by.
inline constexpr DoorNeeds kStartUpNeeds{
    .lock = DoorLock::kExclusive, .recoverFirst = true, .terminal = true};
inline constexpr DoorNeeds kDeleteRoomNeeds{.lock = DoorLock::kExclusive, .terminal = true};
inline constexpr DoorNeeds kCompactRoomsNeeds{.lock = DoorLock::kExclusive, .terminal = true};
inline constexpr DoorNeeds kEditRoomNeeds{.terminal = true};
inline constexpr DoorNeeds kEditRoomWriteNeeds{.lock = DoorLock::kSharedWaiting, .terminal = true};
inline constexpr DoorNeeds kCommitPageNeeds{.lock = DoorLock::kSharedWaiting, .terminal = true};
inline constexpr DoorNeeds kExportRoomsNeeds{.lock = DoorLock::kShared, .terminal = true};
inline constexpr DoorNeeds kFindRoomsNeeds{.lock = DoorLock::kShared, .terminal = true};
inline constexpr DoorNeeds kImportRoomsNeeds{.lock = DoorLock::kExclusive, .terminal = true};

// Runs the work as the needs say. When another copy holds the lock against
// it, the sysop is told so, presses a key, and the work does not run; the
// caller returns to the screen the sysop came from. While a wait lasts
// (kSharedWaiting) the line above is shown and Ctrl-Break still ends the
// program; `waited` then says that another copy changed the rooms
// meanwhile. False when the work did not run.
bool RunScreenWork(Session& session, const DoorNeeds& needs, const std::function<void()>& work,
                   bool* waited = nullptr);

// A refusal of the lock as the screens' line: " Another copy of vakedit is
// reading the rooms; nothing was changed. ", " VAKEDIT.LCK is a folder;
// nothing was changed. ".
std::string LockRefusalLine(std::string_view statement);

}  // namespace vak
