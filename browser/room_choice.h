// Which room the display shows: a number out of range becomes room 1, a
// room whose file is gone gives way to the room before it in the history,
// and the room shown is recorded there.
#pragma once

#include <optional>

#include "platform/doorfs/door_dir.h"
#include "screens/browser_state.h"
#include "text/text_file.h"

namespace vak {

// Settles the current room, pushes it onto the history when it differs
// from the top, and returns its file opened for reading. Without any room
// file to show it returns nothing and leaves the history empty.
std::optional<TextFileReader> OpenRoomToShow(const DoorDir& door, BrowserState& state);

}  // namespace vak
