#include "store/program_lock.h"

#include <chrono>
#include <thread>

#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

constexpr auto kLockPollInterval = std::chrono::milliseconds(50);

}  // namespace

ProgramLock::ProgramLock(const DoorDir& door, LockMode mode) {
  try {
    lock_.emplace(door, kProgramLockName, LockWait::kGiveUp, mode);
  } catch (const RunTimeError&) {
    if (door.FileExists(kProgramLockName)) throw;
  }
}

HeldProgramLock WaitForProgramLock(Session& session) {
  HeldProgramLock held;
  for (;;) {
    held.lock = std::make_unique<ProgramLock>(session.door, LockMode::kShared);
    if (!held.lock->HeldByAnother()) return held;
    if (!held.waited) {
      if (session.console.screen().CursorColumn() != 1) session.console.WriteLineEnd();
      WriteOwnMessage(session.console, kAnotherCopyIsChanging);
      held.waited = true;
    }
    session.console.NoticeBreakWhileWaiting();
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

}  // namespace vak
