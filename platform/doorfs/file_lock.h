// A lock on a small lock file of the door directory, held for the life of
// the object. Two copies of this program that rewrite the same shared file
// take it first, so that one never overwrites the other's change; the
// door's nodes know nothing of it and are not held up. A shared lock lets
// readers (a backup) work beside each other but never beside a change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/unique_fd.h"

namespace vak {

// Whether to wait for another holder to give the lock up (a rewrite lasts
// moments) or to give up at once (a holder that may keep it for minutes).
enum class LockWait { kWait, kGiveUp };
enum class LockMode { kExclusive, kShared };

// A lock file that is there but cannot be locked: a folder, a link
// (dangling or not), a FIFO or a device, or a file that cannot be opened.
// Whatever needs that lock must not go on without it, or two copies would
// change one file at once; the caller refuses its work and says why.
// Stays a RunTimeError for callers that stop on any failed operation.
class LockFileUnusable : public RunTimeError {
 public:
  LockFileUnusable(std::string_view file, int err);
  // "VAKEDIT.LCK is a folder", "... is not a plain file", "... cannot be
  // opened: permission denied".
  const std::string& statement() const { return statement_; }

 private:
  std::string statement_;
};

class FileLock {
 public:
  // Creates the lock file when it is missing and waits for the lock, or
  // with kGiveUp takes it only when it is free at once. Throws
  // LockFileUnusable when the lock file is there and cannot be opened as a
  // plain file, RunTimeError when it is missing and cannot be made.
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

// A lock file may carry a few bytes of its own at its start (the program
// lock keeps a number there); the lock itself never depends on them.
enum class HeadRead {
  kAlways,
  // Only while no open of the file holds the lock exclusively (the caller
  // says whether this process holds it so): the bytes a change is about
  // to raise are not taken for the rooms it has yet to change.
  kUnlessHeldExclusively,
};

// Up to `size` bytes from the start of the lock file; "" when it is
// missing (nothing is created). Nothing with kUnlessHeldExclusively while
// another open holds the lock exclusively. Throws LockFileUnusable for an
// entry that is not a readable plain file.
std::optional<std::string> ReadLockFileHead(const DoorDir& dir, std::string_view dosPath,
                                            size_t size, HeadRead when = HeadRead::kAlways,
                                            bool heldExclusivelyHere = false);
// Writes the bytes over the start of the lock file (made when missing) in
// one write, then hands them to the disk with the folder: on return they
// survive a crash. Throws LockFileUnusable, or RunTimeError naming the
// file when it cannot be written.
void WriteLockFileHead(const DoorDir& dir, std::string_view dosPath, std::string_view bytes);

}  // namespace vak
