// A new version of a door file, written beside it under a temporary name
// ("~VAKnnnnnnnn.TMP", a name no pattern of the program matches) and then
// put in its place whole: a node reading the file meanwhile sees the old
// one or the new one, never part of either. The data files and rooms
// (AtomicFile) and the room packs (ArchiveSink) are both replaced this way.
// A temporary is flocked by its writer for as long as it exists, so that a
// temporary a crash left behind, and only such a one, can be told apart
// and removed: a node table rewrite takes no program lock, and the room
// editor takes it only shared, so another copy may be writing one at any
// moment.
#pragma once

#include <string>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/unique_fd.h"

namespace vak {

enum class Durability {
  kBulk,    // one of many files of an operation that a journal protects
  kSynced,  // a file that must survive a crash by itself (count file, node table, a pack)
};

class ReplacementFile {
 public:
  // target: the file's spelling on disk, relative to the door directory.
  ReplacementFile(const DoorDir& dir, std::string target);
  ~ReplacementFile();  // removes a temporary that was never put in place
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary beside the target, anew each call. 0 or the
  // errno; EEXIST when every name tried was taken.
  [[nodiscard]] Errno TryCreate();
  int fd() const { return fd_.get(); }
  // The temporary's name; after a failed creation, the last name tried,
  // which is what the error names.
  const std::string& temporary() const { return temporary_; }
  const std::string& target() const { return target_; }

  // Puts the temporary, written whole, in place of the target with the old
  // file's permission bits; a synced file reaches the disk first and its
  // folder after. 0 or the errno, the temporary removed on failure and
  // `atRename` telling whether it was the rename that failed (the data
  // was written, the name could not be taken).
  [[nodiscard]] Errno TryPutInPlace(Durability durability, bool& atRename);
  // Drops the temporary; the target stands as it was.
  void Abandon();

 private:
  const DoorDir& dir_;
  std::string target_;
  std::string temporary_;
  bool ours_ = false;  // temporary_ was created here and not yet put in place
  UniqueFd fd_;
  // The same open file, holding the temporary's flock until it is renamed
  // or removed (fd_ is closed before the rename, to hear of a late error).
  UniqueFd lockFd_;
};

// True when a temporary (a name IsTemporaryName accepts, relative to the
// door directory) is a plain file that no writer holds: one left by a copy
// that was killed while writing it.
bool TemporaryIsLeftOver(const DoorDir& dir, const std::string& path);
// Removes every temporary of the folder ("" for the door directory) that
// no writer holds; gives their names.
std::vector<std::string> RemoveLeftOverTemporaries(const DoorDir& dir, const std::string& folder);

}  // namespace vak
