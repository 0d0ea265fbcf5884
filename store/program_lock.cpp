#include "store/program_lock.h"

#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

int& ExclusiveLocksHere() {
  static int count = 0;
  return count;
}

// Another copy holds the lock against an exclusive taker: a reader (an
// export, a check) still lets a shared lock in, a change does not.
std::string WhoHoldsIt(const DoorDir& door, LockMode wanted) {
  if (wanted == LockMode::kExclusive) {
    FileLock probe(door, kProgramLockName, LockWait::kGiveUp, LockMode::kShared);
    if (probe.IsHeld()) return std::string(kAnotherCopyReads);
  }
  return std::string(kAnotherCopyChanges);
}

}  // namespace

ProgramLock::ProgramLock(const DoorDir& door, LockMode mode) {
  try {
    lock_.emplace(door, kProgramLockName, LockWait::kGiveUp, mode);
  } catch (const LockFileUnusable& unusable) {
    refusal_ = unusable.statement();
    return;
  } catch (const RunTimeError&) {
    if (door.Resolve(kProgramLockName)) throw;
    return;
  }
  if (!lock_->IsHeld()) {
    lock_.reset();
    heldByAnother_ = true;
    refusal_ = WhoHoldsIt(door, mode);
    return;
  }
  exclusiveHere_ = mode == LockMode::kExclusive;
  if (exclusiveHere_) ++ExclusiveLocksHere();
}

ProgramLock::~ProgramLock() {
  if (exclusiveHere_) --ExclusiveLocksHere();
}

bool ProgramLockHeldExclusivelyHere() {
  return ExclusiveLocksHere() > 0;
}

}  // namespace vak
