// Running a command's job in the door: the door opened, the program lock
// taken, and a failed file operation turned into one diagnostic line and
// exit status 3 instead of the DOS run-time error report.
#pragma once

#include <functional>

#include "cli/cli_context.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/file_lock.h"

namespace vak {

// Opens the door, takes VAKEDIT.LCK in the mode without waiting and runs
// the job. When another copy holds the lock against it, the job does not
// run: one line on err and status 1.
int RunDoorJob(const CliContext& context, LockMode mode,
               const std::function<int(const DoorDir& door)>& job);

}  // namespace vak
