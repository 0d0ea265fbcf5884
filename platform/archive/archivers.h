// PKZIP and PKUNZIP as commands of the built-in interpreter.
#pragma once

#include <string>
#include <vector>

#include "platform/doorfs/command_output.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// PKZIP ARCHIVE PATTERN: packs the matching files of the door directory.
void RunPkzip(const DoorDir& door, const std::vector<std::string>& arguments,
              const CommandOutput& output);
// PKUNZIP ARCHIVE [FOLDER]: unpacks into the door directory or the folder.
void RunPkunzip(const DoorDir& door, const std::vector<std::string>& arguments,
                const CommandOutput& output);

}  // namespace vak
