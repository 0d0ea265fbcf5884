// The lock that copies of vakedit working in one door take among
// themselves (two sysop logins, a cron job): a change to many rooms
// (delete, compaction, import) holds it exclusively for its whole length,
// a reader that must see the rooms whole (export, check) holds it shared.
// The door's nodes never open it, and no wildcard of the program matches
// its name. An flock, so a copy that crashed holds it no longer.
#pragma once

#include <optional>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/file_lock.h"

namespace vak {

inline constexpr std::string_view kProgramLockName = "VAKEDIT.LCK";

// The lock taken without waiting, held for the life of the object. A door
// where the lock file is missing and cannot be made (a write-protected
// disk the sysop only reads) has no copy changing it: the work goes on
// without the lock, and whatever it writes fails there as it always did.
class ProgramLock {
 public:
  ProgramLock(const DoorDir& door, LockMode mode);
  bool HeldByAnother() const { return lock_ && !lock_->IsHeld(); }

 private:
  std::optional<FileLock> lock_;
};

}  // namespace vak
