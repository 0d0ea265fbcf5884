// Running a command's job in the door: the door opened, the program lock
// taken, and a failed file operation turned into one diagnostic line and
// exit status 3 instead of the DOS run-time error report.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/cli_context.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/file_lock.h"
#include "store/change_outcome.h"

namespace vak {

using DoorJob = std::function<int(const DoorDir& door)>;

// Opens the door, takes VAKEDIT.LCK in the mode without waiting and runs
// the job. When another copy holds the lock against it, the job does not
// run: one line on err and status 1.
int RunDoorJob(const CliContext& context, LockMode mode, const DoorJob& job);

// For a job that changes the door: the lock taken exclusively, then a
// change or an import that a crash cut short completed or rolled back, as
// the interactive start does (saying so on err), then the job.
int RunChangingJob(const CliContext& context, const DoorJob& job);

// For a job that reads the rooms whole and hands them on (export, map,
// publish): the rooms first made whole as for a change when no other copy
// holds the lock, then the job under the lock taken shared. Refused
// (status 1) while another copy holds the lock exclusively, or while a
// change's journal is still in the door: the rooms would go out half old
// and half new.
int RunReadingJob(const CliContext& context, const DoorJob& job);

// For a job that reads the door and prints what callers wrote (find,
// stats): the lock taken shared (the command line has refused a folder
// that is no door before any job). The job
// throws DoorReadRefused when the door cannot be read as callers see it;
// that, a file that cannot be read, and another copy changing the rooms
// are said in one line, status 3: status 1 is the job's own (nothing found).
int RunPrintingJob(const CliContext& context, const DoorJob& job);

// A line of the screens (" The interrupted ... was completed. ") as a
// diagnostic line: "vakedit: the interrupted ... was completed".
std::string ScreenTextLine(std::string_view text);

// The outcome of a change that did not finish, on err: a refusal gives 1
// (with the option that overrides a node's claim named), a failure 3.
int ReportUnfinished(const CliContext& context, const ChangeOutcome& outcome);

}  // namespace vak
