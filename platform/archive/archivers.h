// PKZIP and PKUNZIP as commands of the built-in interpreter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_output.h"
#include "platform/doorfs/command_output.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// PKZIP called directly: packs the files of the door directory that match
// any of the patterns into archivePath, its lines to output word for word
// and its files done of all to progress. True when the new pack is in
// place; false when it could not be written (the lines say why).
bool PackMatchingFiles(const DoorDir& door, std::string_view archivePath,
                       const std::vector<std::string>& patterns, const CommandOutput& output,
                       const FileProgress& progress = {});
// PKUNZIP called directly: unpacks archivePath into the folder (UnpackArchive).
// True when every room file of the pack was unpacked; false, with nothing
// placed, when it was not (the lines say why).
bool UnpackRoomPack(const DoorDir& door, std::string_view archivePath, std::string_view folder,
                    const CommandOutput& output, const FileProgress& progress = {});

// PKZIP ARCHIVE PATTERN: packs the matching files of the door directory.
void RunPkzip(const DoorDir& door, const std::vector<std::string>& arguments,
              const CommandOutput& output);
// PKUNZIP ARCHIVE [FOLDER]: unpacks into the door directory or the folder.
void RunPkunzip(const DoorDir& door, const std::vector<std::string>& arguments,
                const CommandOutput& output);

}  // namespace vak
