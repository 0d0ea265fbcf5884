// A lock on a small lock file of the door directory, held for the life of
// the object. Two copies of this program that rewrite the same shared file
// take it first, so that one never overwrites the other's change; the
// door's nodes know nothing of it and are not held up. A shared lock lets
// readers (a backup) work beside each other but never beside a change.
#pragma once

#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/unique_fd.h"

namespace vak {

// Whether to wait for another holder to give the lock up (a rewrite lasts
// moments) or to give up at once (a holder that may keep it for minutes).
enum class LockWait { kWait, kGiveUp };
enum class LockMode { kExclusive, kShared };

class FileLock {
 public:
  // Creates the lock file when it is missing and waits for the lock, or
  // with kGiveUp takes it only when it is free at once. Throws RunTimeError
  // when the lock file can be neither opened nor made.
  FileLock(const DoorDir& dir, std::string_view dosPath, LockWait wait = LockWait::kWait,
                    LockMode mode = LockMode::kExclusive);
  // False only when kGiveUp found the lock held by another.
  bool IsHeld() const { return fd_.IsOpen(); }

 private:
  UniqueFd fd_;  // closing the file gives the lock up
};

// True when some open of the lock file holds a lock on it at this moment
// (another copy of the program; an open in this process counts too). A
// missing lock file is held by none. The probe takes the lock for an
// instant when it is free.
bool IsLockFileHeld(const DoorDir& dir, std::string_view dosPath);

}  // namespace vak
