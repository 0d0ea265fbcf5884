#include "cli/door_job.h"

#include <algorithm>
#include <cctype>

#include "changes/door_search.h"
#include "changes/import_change.h"
#include "changes/import_steps.h"
#include "changes/recover_changes.h"
#include "cli/diagnostic.h"
#include "cli/exit_status.h"
#include "platform/doorfs/dos_error.h"
#include "store/journal.h"
#include "store/program_lock.h"

namespace vak {

namespace {

int ReportHeldLock(const CliContext& context) {
  context.err << DiagnosticLine(
                     "another copy of vakedit is changing the rooms; nothing was changed")
              << "\n";
  return exit_status::kFound;
}

int ReportUnfinishedChange(const CliContext& context) {
  context.err << DiagnosticLine(
                     "a change to the rooms cut short is not completed yet (its journal is in "
                     "the door); nothing was done")
              << "\n";
  return exit_status::kFound;
}

// A change that stopped past its commit is in its journal, whole: the
// next start (or the next changing command) completes it.
std::string StoppedLine(const JournalStopped& stopped) {
  return DiagnosticLine(std::string(stopped.what()) + "; the " + stopped.operation() +
                        stopped.Aftermath());
}

// The job run with its failures turned into status 3 and one line.
int GuardedJob(const CliContext& context, const std::function<int()>& job) {
  try {
    return job();
  } catch (const ImportStepFailed& failure) {
    context.out.flush();
    context.err << DiagnosticLine(failure.words()) << "\n";
  } catch (const RunTimeError& error) {
    context.out.flush();
    context.err << RunTimeErrorLine(error) << "\n";
  } catch (const JournalStopped& stopped) {
    context.out.flush();
    context.err << StoppedLine(stopped) << "\n";
  }
  return exit_status::kFailed;
}

// The door made whole first: under the exclusive lock the caller holds,
// or, for a reader, only while no other copy holds it.
void RecoverUnfinishedWork(const CliContext& context, const DoorDir& door, bool alone) {
  try {
    for (const std::string& line :
         alone ? RecoverUnfinishedWork(door) : RecoverUnlessAnotherCopyIsWorking(door))
      context.err << ScreenTextLine(line) << "\n";
  } catch (const ImportStepFailed& failure) {
    throw ImportStepFailed(
        failure.code(), "the interrupted room pack import cannot be completed: " + failure.words());
  }
}

}  // namespace

std::string ScreenTextLine(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return DiagnosticLine("");
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  if (text.ends_with('.')) text.remove_suffix(1);
  std::string line(text);
  // "The interrupted ..." reads as one sentence after "vakedit: "; a line
  // that starts with a file's name ("Rm5.vak and ...", "PACK holds ...")
  // keeps it as spelled, since the sysop looks for that file.
  const std::string_view word = std::string_view(line).substr(0, line.find(' '));
  const bool capitalisedWord =
      word.size() > 1 && std::all_of(word.begin() + 1, word.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c));
      });
  if (capitalisedWord)
    line[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
  return DiagnosticLine(line);
}

int ReportUnfinished(const CliContext& context, const ChangeOutcome& outcome) {
  std::string line = ScreenTextLine(outcome.reason);
  if (outcome.claimHeld) line += " (--force goes on)";
  context.err << line << "\n";
  return outcome.end == ChangeEnd::kRefused ? exit_status::kFound : exit_status::kFailed;
}

int RunDoorJob(const CliContext& context, LockMode mode, const DoorJob& job) {
  return GuardedJob(context, [&] {
    DoorDir door(context.doorPath);
    ProgramLock lock(door, mode);
    if (lock.HeldByAnother()) return ReportHeldLock(context);
    return job(door);
  });
}

int RunPrintingJob(const CliContext& context, const DoorJob& job) {
  const int status = GuardedJob(context, [&] {
    DoorDir door(context.doorPath);
    ProgramLock lock(door, LockMode::kShared);
    if (lock.HeldByAnother()) {
      ReportHeldLock(context);
      return exit_status::kFailed;
    }
    try {
      return job(door);
    } catch (const DoorReadRefused& refused) {
      context.out.flush();
      context.err << DiagnosticLine(std::string(refused.what()) + "; nothing was read") << "\n";
      return exit_status::kFailed;
    }
  });
  return status;
}

int RunChangingJob(const CliContext& context, const DoorJob& job) {
  return RunDoorJob(context, LockMode::kExclusive, [&](const DoorDir& door) {
    RecoverUnfinishedWork(context, door, true);
    return job(door);
  });
}

int RunReadingJob(const CliContext& context, const DoorJob& job) {
  return GuardedJob(context, [&] {
    DoorDir door(context.doorPath);
    RecoverUnfinishedWork(context, door, false);
    ProgramLock lock(door, LockMode::kShared);
    if (lock.HeldByAnother()) return ReportHeldLock(context);
    // Left because other copies held the lock, or by a copy that crashed
    // since: the rooms may be half old and half new, and must not go out
    // as the door.
    if (UnfinishedChangeInDoor(door)) return ReportUnfinishedChange(context);
    return job(door);
  });
}

}  // namespace vak
