#include "changes/door_work.h"

#include <chrono>
#include <optional>
#include <thread>

#include "changes/recover_changes.h"
#include "store/program_lock.h"

namespace vak {

namespace {

constexpr auto kLockPollInterval = std::chrono::milliseconds(50);

LockMode ModeOf(DoorLock lock) {
  return lock == DoorLock::kExclusive ? LockMode::kExclusive : LockMode::kShared;
}

void Call(const std::function<void()>& step) {
  if (step) step();
}

// A copy at work may be writing a journal this moment; it finishes that
// itself, and the shared lock taken after this waits for no one.
void RecoverWhileNoOtherCopyWorks(const DoorDir& door, const DoorWorkFace& face) {
  ProgramLock alone(door, LockMode::kExclusive);
  if (!alone.Refusal()) Call(face.recover);
}

// Polled, never waited for in the kernel, so that Ctrl-Break still ends
// the program while another copy renumbers the rooms for minutes.
void WaitForSharedLock(const DoorDir& door, const DoorWorkFace& face,
                       std::optional<ProgramLock>& lock) {
  bool waiting = false;
  for (;;) {
    lock.emplace(door, LockMode::kShared);
    // A lock file that cannot be locked is not waited for.
    if (!lock->HeldByAnother()) return;
    lock.reset();
    if (!waiting) Call(face.waitStarts);
    waiting = true;
    Call(face.whileWaiting);
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

// Why the work may not run under the lock, or nothing.
std::optional<DoorWorkResult> Refused(const ProgramLock& lock) {
  if (!lock.Refusal()) return std::nullopt;
  return DoorWorkResult{
      lock.HeldByAnother() ? DoorWorkEnd::kAnotherCopyWorks : DoorWorkEnd::kLockUnusable,
      *lock.Refusal()};
}

}  // namespace

DoorWorkResult RunDoorWork(const DoorDir& door, const DoorNeeds& needs, const DoorWorkFace& face,
                           const std::function<void()>& work) {
  switch (needs.lock) {
    case DoorLock::kNone:
      if (needs.recoverFirst) RecoverWhileNoOtherCopyWorks(door, face);
      work();
      return {};
    case DoorLock::kSharedWaiting: {
      if (needs.recoverFirst) RecoverWhileNoOtherCopyWorks(door, face);
      std::optional<ProgramLock> lock;
      WaitForSharedLock(door, face, lock);
      if (std::optional<DoorWorkResult> refused = Refused(*lock)) return *refused;
      work();
      return {};
    }
    case DoorLock::kShared:
      if (needs.recoverFirst) RecoverWhileNoOtherCopyWorks(door, face);
      break;
    case DoorLock::kExclusive:
      break;
  }
  ProgramLock lock(door, ModeOf(needs.lock));
  if (std::optional<DoorWorkResult> refused = Refused(lock)) return *refused;
  if (needs.lock == DoorLock::kShared && needs.recoverFirst && UnfinishedChangeInDoor(door))
    return {DoorWorkEnd::kChangeUnfinished,
            "a change to the rooms cut short is not completed yet (its journal is in the door)"};
  if (needs.lock == DoorLock::kExclusive && needs.recoverFirst) Call(face.recover);
  work();
  return {};
}

}  // namespace vak
