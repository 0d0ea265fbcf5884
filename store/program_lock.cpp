/*
 * Tries the lock once, and lets a failure out only when the lock file exists.
 */
#include "store/program_lock.h"

#include "platform/doorfs/dos_error.h"

namespace vak {

ProgramLock::ProgramLock(const DoorDir& door, LockMode mode) {
  try {
    lock_.emplace(door, kProgramLockName, LockWait::kGiveUp, mode);
  } catch (const RunTimeError&) {
    if (door.FileExists(kProgramLockName)) throw;
  }
}

}  // namespace vak
