// File operations on names already spelled as they stand on disk, for the
// operations that list the door directory once and then touch thousands of
// room files: no name is resolved again, so nothing lists the directory per
// file. Paths are relative to the door directory, '/' between folders.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/files.h"

namespace vak {

// What the listing says an entry is. Unsure is a symbolic link (a room may
// be a link to a plain file) or a file system whose listing does not give
// types: only a status call on the file itself settles it.
enum class ListedType : uint8_t { kPlainFile, kOther, kUnsure };

// Calls back with every name of the door directory and what the listing
// says it is, which spares a status call per entry of a directory of
// thousands of rooms. No code, or the DOS code when the directory could
// not be opened or read whole.
DosCode ListDoorDirectory(const DoorDir& door,
                          const std::function<void(std::string_view name, ListedType type)>& visit);

// What an entry is, a symbolic link not followed.
enum class EntryKind { kMissing, kLink, kFolder, kPlainFile, kOther };
struct ExactEntry {
  EntryKind kind = EntryKind::kMissing;
  bool readOnly = false;  // a plain file without any write permission
};
// An entry that cannot be looked at counts as missing.
ExactEntry LookAtExactEntry(const DoorDir& door, const std::string& path);

// Opens a file for reading; throws RunTimeError when it cannot be opened.
InputFile OpenExactForReading(const DoorDir& door, const std::string& path);
// Reads a whole file into bytes (replacing what they held); throws
// RunTimeError when it cannot be opened or read.
void ReadExactFile(const DoorDir& door, const std::string& path, std::string& bytes);

// The permission bits of an entry, or nothing when it does not exist.
std::optional<mode_t> ExactFileMode(const DoorDir& door, const std::string& path);
// The permission bits of a plain file (a symbolic link followed); nothing
// when the entry is missing or something else: a folder, a FIFO, a device
// or a link to nothing. Never opens the entry, so a FIFO cannot block it.
std::optional<mode_t> ExactPlainFileMode(const DoorDir& door, const std::string& path);
bool ExactEntryExists(const DoorDir& door, const std::string& path);

// A file created anew (it must not exist yet) and written as the bytes
// come; unless it was closed, the destructor removes it again.
class ExactNewFile {
 public:
  ExactNewFile(const DoorDir& door, std::string path, mode_t mode = 0666);
  ~ExactNewFile();
  ExactNewFile(const ExactNewFile&) = delete;
  ExactNewFile& operator=(const ExactNewFile&) = delete;

  void Write(std::string_view bytes);
  // Gives the file these permission bits (those of the file it will replace).
  void SetMode(mode_t mode);
  // Waits until the bytes are on the disk.
  void Sync();
  // Closes the file and keeps it.
  void Close();

 private:
  const DoorDir& door_;
  std::string path_;
  UniqueFd fd_;
};

// Makes a folder; throws RunTimeError(5) when it exists already.
void MakeExactDirectory(const DoorDir& door, const std::string& path);
// Removes a folder; false when it is not there or not empty.
bool RemoveExactDirectory(const DoorDir& door, const std::string& path);
// Removes a file whatever its permissions; false when it is not there.
bool RemoveExactFile(const DoorDir& door, const std::string& path);
// The same, giving back no errno or that of the failure (ENOENT: it was not
// there), for a step that goes on past a file that stops it.
[[nodiscard]] Errno TryRemoveExactFile(const DoorDir& door, const std::string& path);
// Waits until the entries of a folder ("" for the door directory) are on
// the disk.
void SyncExactDirectory(const DoorDir& door, const std::string& path);

// Renames over an existing target. False when the source is gone (the
// rename was done before); any other failure throws RunTimeError.
bool RenameExactReplacing(const DoorDir& door, const std::string& from, const std::string& to);
// The same, giving back no errno or that of the failure (ENOENT: the source
// is gone), for callers that tell the sysop why a file stops them. A work
// folder on the way that is a link still throws RunTimeError.
[[nodiscard]] Errno TryRenameExactReplacing(const DoorDir& door, const std::string& from, const std::string& to);
// Throws RunTimeError when a work folder on the way to `path` is a link, as
// the operations above do before each call.
void RequireExactWorkFolders(const DoorDir& door, const std::string& path);
// The rename of TryRenameExactReplacing for files of folders the caller
// held to RequireExactWorkFolders once: it never throws, so that thousands
// of them can be made on several threads at once.
[[nodiscard]] Errno TryRenameInCheckedFolders(const DoorDir& door, const std::string& from,
                                              const std::string& to);

enum class MoveResult { kMoved, kTargetExists, kSourceMissing, kFailed };
// Renames to a name that must not exist; a target that exists is never
// replaced. Any other failure gives kFailed and its errno in err, for
// callers that tell the sysop why a file stops them; a work folder on the
// way that is a link throws RunTimeError.
MoveResult MoveExactNoReplace(const DoorDir& door, const std::string& from, const std::string& to,
                              Errno& err);

// Removes a file, refusing one without write permission as DOS refuses a
// read-only file. Returns no code or the DOS code; a missing file gives 2.
[[nodiscard]] DosCode TryRemoveExact(const DoorDir& door, const std::string& path);

}  // namespace vak
