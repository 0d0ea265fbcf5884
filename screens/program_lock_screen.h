// The screens' side of the lock between copies of vakedit: what the sysop
// is told while another copy holds it, and the two ways a screen takes it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/own_message.h"
#include "screens/session.h"
#include "store/program_lock.h"

namespace vak {

inline constexpr std::string_view kAnotherCopyIsChanging =
    " Another copy of vakedit is changing the rooms; nothing was changed. ";

// The lock's refusal as the screens' line: " Another copy of vakedit is
// reading the rooms; nothing was changed. ".
std::string LockRefusalLine(std::string_view statement);

// Runs the job holding the lock, taken without waiting: another copy may
// hold it for minutes. When the lock cannot be had (another copy holds
// it, or its file cannot be locked), the sysop is told so, presses a key,
// and the job does not run; the caller returns to the screen the sysop
// came from.
template <typename Job>
void WithProgramLock(Session& session, LockMode mode, Job job) {
  ProgramLock lock(session.door, mode);
  if (lock.Refusal()) {
    ShowRefusal(session.console, LockRefusalLine(*lock.Refusal()));
    return;
  }
  job();
}

struct HeldProgramLock {
  std::unique_ptr<ProgramLock> lock;
  bool waited = false;  // another copy changed the rooms meanwhile
  // The lock file cannot be locked: the work must not go on. Not shown.
  std::optional<std::string> refusal;
};

// Takes the lock shared, waiting while another copy changes the rooms,
// for work that must not be lost to the wait (a typed page). The line
// above is shown meanwhile; the lock is polled, never waited for in the
// kernel, so that Ctrl-Break still ends the program. A lock file that
// cannot be locked is not waited for: it comes back as the refusal.
HeldProgramLock WaitForProgramLock(Session& session);

}  // namespace vak
