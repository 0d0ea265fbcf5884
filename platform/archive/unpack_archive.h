// The door's PKUNZIP engine: unpacks the room files of an archive, under
// the door's rules for outside input (see entry_rules.h), into a folder of
// the door directory. Everything is first unpacked into a temporary folder,
// so the destination receives the whole set or nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/archive/archive_output.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// Unpacks into destination, a DOS path of a folder in the door directory
// ("" for the door directory itself). A destination that does not exist
// yet appears only once every room file is unpacked, by one rename of the
// temporary folder; into an existing one, the files are moved and replace
// files of the same name. Returns true when every room file of the archive
// was unpacked; otherwise says why and returns false, having placed nothing.
bool UnpackArchive(const DoorDir& door, std::string_view archivePath, std::string_view destination,
                   ArchiverOutput& output);

// Two room files of the archive that name one room ("RM1.VAK and rm1.vak
// are one room spelled twice"), which UnpackArchive refuses: for a change
// that must refuse such a pack before it begins. Nothing when there are
// none, or when the archive cannot be read (UnpackArchive then says why).
std::optional<std::string> RoomSpelledTwiceIn(const DoorDir& door, std::string_view archivePath);

}  // namespace vak
