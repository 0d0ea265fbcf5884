// The lock that copies of vakedit working in one door take among
// themselves (two sysop logins, a cron job): a change to many rooms
// (delete, compaction, import) holds it exclusively for its whole length,
// a reader that must see the rooms whole (export, check) holds it shared.
// The door's nodes never open it, and no wildcard of the program matches
// its name. An flock, so a copy that crashed holds it no longer.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "console/own_message.h"
#include "console/session.h"
#include "platform/doorfs/file_lock.h"

namespace vak {

inline constexpr std::string_view kProgramLockName = "VAKEDIT.LCK";

inline constexpr std::string_view kAnotherCopyIsChanging =
    " Another copy of vakedit is changing the rooms; nothing was changed. ";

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

// Runs the job holding the lock, taken without waiting: another copy may
// hold it for minutes. When another copy holds it, the sysop is told so,
// presses a key, and the job does not run (false); the caller returns to
// the screen the sysop came from.
template <typename Job>
bool WithProgramLock(Session& session, LockMode mode, Job job) {
  ProgramLock lock(session.door, mode);
  if (lock.HeldByAnother()) {
    ShowRefusal(session.console, kAnotherCopyIsChanging);
    return false;
  }
  job();
  return true;
}

struct HeldProgramLock {
  std::unique_ptr<ProgramLock> lock;
  bool waited = false;  // another copy changed the rooms meanwhile
};

// Takes the lock shared, waiting while another copy changes the rooms,
// for work that must not be lost to the wait (a typed page). The line
// above is shown meanwhile; the lock is polled, never waited for in the
// kernel, so that Ctrl-Break still ends the program.
HeldProgramLock WaitForProgramLock(Session& session);

}  // namespace vak
