#include "cli/door_job.h"

#include "cli/diagnostic.h"
#include "cli/exit_status.h"
#include "platform/doorfs/dos_error.h"
#include "store/program_lock.h"

namespace vak {

int RunDoorJob(const CliContext& context, LockMode mode,
               const std::function<int(const DoorDir& door)>& job) {
  try {
    DoorDir door(context.doorPath);
    FileLock lock(door, kProgramLockName, LockWait::kGiveUp, mode);
    if (!lock.IsHeld()) {
      context.err << DiagnosticLine(
                         "another copy of vakedit is changing the rooms; nothing was changed")
                  << "\n";
      return exit_status::kFound;
    }
    return job(door);
  } catch (const RunTimeError& error) {
    context.out.flush();
    context.err << RunTimeErrorLine(error) << "\n";
    return exit_status::kFailed;
  }
}

}  // namespace vak
