// The lock that copies of vakedit working in one door take among
// themselves (two sysop logins, a cron job): a change to many rooms
// (delete, compaction, import) holds it exclusively for its whole length,
// a reader that must see the rooms whole (export, check) holds it shared.
// The door's nodes never open it, and no wildcard of the program matches
// its name. An flock, so a copy that crashed holds it no longer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/file_lock.h"

namespace vak {

inline constexpr std::string_view kProgramLockName = "VAKEDIT.LCK";

// The lock taken without waiting, held for the life of the object. A door
// where the lock file is missing and cannot be made (a write-protected
// disk the sysop only reads) has no copy changing it: the work goes on
// without the lock, and whatever it writes fails there as it always did.
// A lock file that is there but cannot be locked is never passed over.
class ProgramLock {
 public:
  ProgramLock(const DoorDir& door, LockMode mode);
  ~ProgramLock();
  ProgramLock(const ProgramLock&) = delete;
  ProgramLock& operator=(const ProgramLock&) = delete;

  // Why the work must not go on, as a statement ("another copy of vakedit
  // is changing the rooms", "... is reading the rooms" when the copy
  // holding it only reads, "VAKEDIT.LCK is a folder"); nothing when the
  // lock is held, or the door has no lock file to hold.
  const std::optional<std::string>& Refusal() const { return refusal_; }
  // True when the refusal is another copy holding the lock; the lock
  // file itself is sound.
  bool HeldByAnother() const { return heldByAnother_; }

 private:
  std::optional<FileLock> lock_;
  std::optional<std::string> refusal_;
  bool heldByAnother_ = false;
  bool exclusiveHere_ = false;
};

inline constexpr std::string_view kAnotherCopyChanges = "another copy of vakedit is changing the rooms";
inline constexpr std::string_view kAnotherCopyReads = "another copy of vakedit is reading the rooms";

// True while a ProgramLock of this process holds the lock exclusively.
bool ProgramLockHeldExclusivelyHere();

}  // namespace vak
