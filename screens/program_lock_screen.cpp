/*
 * Polls for the shared program lock, recording in the result whether it had to wait.
 */
#include "screens/program_lock_screen.h"

#include <chrono>
#include <thread>

namespace vak {

namespace {

constexpr auto kLockPollInterval = std::chrono::milliseconds(50);

}  // namespace

HeldProgramLock WaitForProgramLock(Session& session) {
  HeldProgramLock held;
  for (;;) {
    // The new attempt is made before the assignment destroys the previous pass's lock object.
    held.lock = std::make_unique<ProgramLock>(session.door, LockMode::kShared);
    if (!held.lock->HeldByAnother()) return held;
    // Later passes skip this, so the line appears once.
    if (!held.waited) {
      StartFreshLine(session.console);
      WriteOwnMessage(session.console, kAnotherCopyIsChanging);
      held.waited = true;
    }
    session.console.NoticeBreakWhileWaiting();
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

}  // namespace vak
