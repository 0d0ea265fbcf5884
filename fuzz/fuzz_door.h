// A door directory of its own for a fuzz target, made once per process in
// memory-backed storage where there is some, so each input costs a file
// write and no disk.
#pragma once

#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"

namespace vak::fuzz {

// The directory, made on first use and removed when the process exits.
const DoorDir& FuzzDoor();
const std::string& FuzzDoorPath();
// Replaces the file `name` of the door with the bytes.
void PutFile(std::string_view name, std::string_view bytes);

}  // namespace vak::fuzz
