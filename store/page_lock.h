// The lock on a node's work file, "WORK<node>.LCK", held by the one copy
// of this program that writes that node's page, for the whole page. To
// another copy it tells a live page from a claim that a crash left in the
// node table: every copy of this program is node 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/file_lock.h"

namespace vak {

// The node every copy of this program is in the node table.
inline constexpr int16_t kOwnNode = 0;

// "WORK" + node + ".LCK".
std::string WorkLockName(int16_t node);

class PageLock {
 public:
  // Takes the lock only when it is free at once.
  PageLock(const DoorDir& door, int16_t node);
  ~PageLock();
  PageLock(const PageLock&) = delete;
  PageLock& operator=(const PageLock&) = delete;

  bool IsHeld() const { return lock_.IsHeld(); }

 private:
  FileLock lock_;
  int16_t node_;
};

// True when the node's page lock is held, and not by this process: another
// copy of this program is writing that node's page now.
bool PageLockHeldElsewhere(const DoorDir& door, int16_t node);

}  // namespace vak
