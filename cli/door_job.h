// Running a command's job in the door: the door opened, the program lock
// taken, and a failed file operation turned into one diagnostic line and
// exit status 3 instead of the DOS run-time error report.
#pragma once

#include <functional>
#include <string>

#include "changes/door_work.h"
#include "cli/cli_context.h"
#include "platform/doorfs/door_dir.h"
#include "store/change_outcome.h"

namespace vak {

using DoorJob = std::function<int(const DoorDir& door)>;

// Opens the door and runs the job as the needs say (changes/door_work.h):
// when another copy holds the lock against it, the job does not run and
// one line says so (status 1, or 3 where status 1 says "none found").
// A failed file operation, a journal that stopped, and a door that cannot
// be read as callers see it (DoorReadRefused) end in one line and status 3.
int RunCommandJob(const CliContext& context, const DoorNeeds& needs, bool statusOneIsFound,
                  const DoorJob& job);

// The outcome of a change that did not finish, on err: a refusal gives 1
// (with the option that overrides a node's claim named), a failure 3.
int ReportUnfinished(const CliContext& context, const ChangeOutcome& outcome);

}  // namespace vak
