#include "store/program_lock.h"

#include <chrono>
#include <thread>

namespace vak {

namespace {

constexpr auto kLockPollInterval = std::chrono::milliseconds(50);

}  // namespace

HeldProgramLock WaitForProgramLock(Session& session) {
  HeldProgramLock held;
  for (;;) {
    held.lock = std::make_unique<FileLock>(session.door, kProgramLockName, LockWait::kGiveUp,
                                           LockMode::kShared);
    if (held.lock->IsHeld()) return held;
    if (!held.waited) {
      if (session.console.screen().CursorColumn() != 1) session.console.WriteLineEnd();
      WriteOwnMessage(session.console, kAnotherCopyIsChanging);
      held.waited = true;
    }
    session.console.NoticeBreakNow();
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

}  // namespace vak
