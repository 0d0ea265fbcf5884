// What delete and compaction make sure of before they change anything, so
// that a door file they cannot change never leaves them half done: every
// room they read is a plain file spelled once, every room they move is
// writable, and so is the count file when they rewrite it. And how such a
// change is run: a refusal is one line and one key with nothing changed; a
// change stopped past its commit says which file stopped it.
#pragma once

#include <functional>

#include "console/console.h"
#include "maintenance/room_directory.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// Refuses (ChangeRefused) an existing room that is not a plain file (a
// folder, a FIFO, a link to nothing), that has a second spelling, or that
// is read-only when the change moves it. What the listing says settles a
// room that is only read; a link, a listing without types and a room
// that moves cost one status call.
void CheckRoom(const DoorDir& door, const RoomDirectory& rooms, long room, bool moves);
// Refuses a count file that is not a plain, writable file.
void CheckCountFile(const DoorDir& door);

// Runs a journalled change with Ctrl-Break held back until it has finished.
// False when it was refused: the refusal was shown and nothing changed. A
// change stopped past its commit writes which file stopped it, then ends
// the program with the run-time error report; the next start completes it.
bool RunRoomChange(Console& console, const std::function<void()>& change);

}  // namespace vak
