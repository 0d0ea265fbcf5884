// The one rename of the door directory that never replaces a file: a new
// room, a moved room or a restored backup must not land on a room a node
// has written meanwhile. For the door-directory code itself (the layers
// above go through DoorDir, the exact-name operations and the folder
// moves) and for the published site's folder, which a web share holds.
#pragma once

#include <string>

#include "platform/doorfs/dos_error.h"

namespace vak {

// Renames from to to, both relative to the directory dirFd. Returns no
// code, or the errno of the failure: EEXIST when to exists (it is left as it was),
// ENOENT when from or a folder of to is missing. Works on every file
// system the door lives on, whatever renames and links it offers, for a
// file or a folder. dirFd may be AT_FDCWD.
Errno RenameWithoutReplacing(int dirFd, const std::string& from, const std::string& to);

}  // namespace vak
