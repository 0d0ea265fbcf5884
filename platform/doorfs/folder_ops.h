// Work on whole folders of the door directory, for operations that move a
// room set at once (an import's staging and backup folders). Each folder is
// listed once per call; looking each file up case-blind by itself would
// list the folder again for every one of thirty thousand rooms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"

namespace vak {

enum class OnExisting {
  kRefuse,   // a file of that name at the target stops the move (code 5)
  kReplace,  // it is replaced, and its spelling kept
};

// Moves files, given by their exact spellings, from one folder of the door
// directory to another ("" is the door directory itself). Each keeps its
// name unless it replaces a file spelled otherwise. Guarded: a failure
// throws RunTimeError, leaving the files moved so far where they went.
void MoveFilesToFolder(const DoorDir& door, std::string_view fromFolder,
                       const std::vector<std::string>& names, std::string_view toFolder,
                       OnExisting onExisting);

// Removes a folder and the files in it. Returns 0, or the DOS code of the
// first failure; a missing folder is no failure.
[[nodiscard]] DosCode TryRemoveFolderTree(const DoorDir& door, std::string_view folder);

// Hands everything written to the door's file system so far to the disk,
// so that a journal entry written after it never points at lost data.
void SyncDoorFiles(const DoorDir& door);

// Which file a name stands for on disk. A file replaced by a rename gets a
// new identity, so comparing identities tells whether it was replaced.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentifyFile(const DoorDir& door, std::string_view dosPath);
// The same for a name spelled as on disk, with no case-blind lookup: a
// file gone costs no listing of the folder.
std::optional<FileIdentity> IdentifyExactFile(const DoorDir& door, const std::string& spelling);
// Whether two paths (relative to the working directory, links followed)
// name one entry on disk; false when either cannot be looked at.
bool IsSameEntry(const std::string& a, const std::string& b);

}  // namespace vak
