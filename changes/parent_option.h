// The chosen option of the parent room, found in its file as the page
// display numbers options (FindRoomOptions): the number the sysop picked
// on screen and the one NODES.VAK holds.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "changes/pending_page.h"
#include "platform/doorfs/door_dir.h"
#include "store/room_file.h"

namespace vak {

// The option-th option (from 1); nothing when the room has fewer options
// or the file ends before its label or link line.
std::optional<OptionLines> FindShownOption(const RoomLines& lines, int option);
// Every option in that order, found in one walk of the lines (a reader of
// every room must not walk a room once per option). The list ends before
// an option whose label or link line the file does not hold.
void FindShownOptions(const RoomLines& lines, std::vector<OptionLines>& options);

// The parent as read again, with the place of the chosen option.
struct EmptyParentOption {
  RoomLines lines;
  OptionLines where;
};

// Reads the parent room again. Gives its lines when the chosen option is
// still there under the label the sysop saw and still leads nowhere;
// nothing when the file is gone, damaged there, or the option was taken.
std::optional<EmptyParentOption> ReadEmptyParentOption(const DoorDir& door,
                                                       const PendingPage& page);

// The same test on lines already read.
std::optional<EmptyParentOption> EmptyParentOptionIn(RoomLines lines, const PendingPage& page);

}  // namespace vak
