// The door directory: every file the program touches lives in it (or in
// its PACK folder) and is named case-blind, since DOS nodes and Linux
// programs spell the same file differently. Names given to these functions
// are DOS paths relative to the door directory ("RM12.vak", "PACK\X.PAK").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/doorfs/unique_fd.h"

namespace vak {

class InputFile;

// Whether a symbolic link in place of a door file is read through. What
// goes out to others (a web page, a pack, a map) is refused a link: one who
// may only write in the door could otherwise have a root job publish any
// file of the machine. The screens show a room to the sysop alone.
enum class LinkRule { kFollowed, kRefused };

class DoorDir {
 public:
  // Opens the directory; throws RunTimeError(3) when it cannot be opened.
  explicit DoorDir(const std::string& path = ".");
  DoorDir(const DoorDir&) = delete;
  DoorDir& operator=(const DoorDir&) = delete;

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }

  // The spelling on disk of a DOS path, or nothing when some part is
  // missing. Exact and upper/lower-case spellings are tried before the
  // directory is listed.
  std::optional<std::string> Resolve(std::string_view dosPath) const;
  // Where a file written under a DOS path goes: its existing spelling, or,
  // for a new file, its folders as spelled on disk and the name in
  // capitals, the only spelling that DOS nodes under an emulator find.
  std::string SpellingForWrite(std::string_view dosPath) const;

  // True when the file exists and opens for reading.
  bool FileExists(std::string_view dosPath) const;
  // True when the file exists and carries no write permission at all, the
  // DOS read-only attribute.
  bool IsReadOnly(std::string_view dosPath) const;
  // The same for a name already spelled as on disk (from Resolve or
  // SpellingForWrite), which spares a second lookup.
  bool IsReadOnlySpelling(const std::string& spelling) const;

  // Guarded operations: a failure throws RunTimeError with the DOS code.
  InputFile OpenForReading(std::string_view dosPath) const;
  void Remove(std::string_view dosPath) const;
  // Renames; refuses (code 5) when the target exists in any spelling.
  void RenameNoReplace(std::string_view from, std::string_view to) const;

  // Tested operations: return no code or the DOS code of the failure.
  [[nodiscard]] DosCode TryOpenForReading(std::string_view dosPath, InputFile& file) const;
  // The same for a name exactly as a listing of the folder spelled it,
  // without the case-blind lookup: a reader of every room pays one open.
  // A link refused gives kAccessDenied; IsSymbolicLink then says why.
  [[nodiscard]] DosCode TryOpenSpelled(const std::string& spelling, InputFile& file,
                                       LinkRule links = LinkRule::kFollowed) const;
  // True when the entry of that spelling is itself a symbolic link.
  bool IsSymbolicLink(const std::string& spelling) const;
  [[nodiscard]] DosCode TryRemove(std::string_view dosPath) const;
  [[nodiscard]] DosCode TryRenameNoReplace(std::string_view from, std::string_view to) const;
  [[nodiscard]] DosCode TryMakeDirectory(std::string_view dosPath) const;


  // Calls back with the name of every entry of a folder ("" for the door
  // directory itself), "." and ".." left out. Holds no list in memory.
  // Returns no code, or the DOS code when the folder could not be listed
  // whole.
  DosCode ForEachEntry(std::string_view dosDir,
                       const std::function<void(std::string_view name)>& visit) const;
  // Regular files of a folder whose names match a DOS wildcard pattern.
  std::vector<std::string> ListMatching(std::string_view dosDir, std::string_view pattern) const;
  bool IsDirectory(std::string_view dosPath) const;

 private:
  std::optional<std::string> ResolveIn(const std::string& folder, const std::string& name) const;
  // SpellingForWrite for a path that Resolve has just not found.
  std::string SpellingForNew(std::string_view dosPath) const;
  // The DOS code for a path that does not resolve: 3 when a folder on the
  // way is missing, 2 when only the file is.
  int MissingCode(std::string_view dosPath) const;
  bool EntryExists(const std::string& relative) const;

  std::string path_;
  UniqueFd fd_;
};

// Joins a resolved folder ("" or "pack") and a name into a path for *at().
std::string JoinPath(const std::string& folder, std::string_view name);

}  // namespace vak
