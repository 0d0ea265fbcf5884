#include "screens/program_lock_screen.h"

#include <cctype>
#include <chrono>
#include <thread>

namespace vak {

namespace {

constexpr auto kLockPollInterval = std::chrono::milliseconds(50);

}  // namespace

std::string LockRefusalLine(std::string_view statement) {
  std::string line = " " + std::string(statement) + "; nothing was changed. ";
  line[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[1])));
  return line;
}

HeldProgramLock WaitForProgramLock(Session& session) {
  HeldProgramLock held;
  for (;;) {
    held.lock = std::make_unique<ProgramLock>(session.door, LockMode::kShared);
    if (!held.lock->HeldByAnother()) {
      held.refusal = held.lock->Refusal();
      return held;
    }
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
