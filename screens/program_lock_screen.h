// The screens' side of the lock between copies of vakedit: what the sysop
// is told while another copy holds it, and the two ways a screen takes it.
#pragma once

#include <memory>
#include <string_view>

#include "console/own_message.h"
#include "screens/session.h"
#include "store/program_lock.h"

namespace vak {

inline constexpr std::string_view kAnotherCopyIsChanging =
    " Another copy of vakedit is changing the rooms; nothing was changed. ";

// Runs the job holding the lock, taken without waiting: another copy may
// hold it for minutes. When another copy holds it, the sysop is told so,
// presses a key, and the job does not run; the caller returns to the
// screen the sysop came from.
template <typename Job>
void WithProgramLock(Session& session, LockMode mode, Job job) {
  ProgramLock lock(session.door, mode);
  if (lock.HeldByAnother()) {
    ShowRefusal(session.console, kAnotherCopyIsChanging);
    return;
  }
  job();
}

struct HeldProgramLock {
  std::unique_ptr<ProgramLock> lock;
  bool waited = false;  // another copy changed the rooms meanwhile
};

// Takes the lock shared, waiting while another copy changes the rooms,
// for work that must not be lost to the wait (a typed page). The line
// above is shown meanwhile; the lock is polled, never waited for in the
// kernel, so that Ctrl-Break still ends the program.
HeldProgramLock WaitForProgramLock(Session& session);

}  // namespace vak
