// An exclusive lock on a small lock file of the door directory, held for
// the life of the object. Two copies of this program that rewrite the same
// shared file take it first, so that one never overwrites the other's
// change; the door's nodes know nothing of it and are not held up.
#pragma once

#include <string_view>

#include "platform/doorfs/door_dir.h"

namespace vak {

class ExclusiveFileLock {
 public:
  // Creates the lock file when it is missing and waits for the lock.
  // Throws RunTimeError when the lock file can be neither opened nor made.
  ExclusiveFileLock(const DoorDir& dir, std::string_view dosPath);
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace vak
