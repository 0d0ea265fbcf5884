#include "cli/door_job.h"

#include <string_view>

#include "changes/door_search.h"
#include "changes/import_change.h"
#include "changes/import_steps.h"
#include "changes/recover_changes.h"
#include "cli/diagnostic.h"
#include "cli/exit_status.h"
#include "platform/doorfs/dos_error.h"
#include "store/journal.h"
#include "store/program_lock.h"
#include "store/room_count.h"

namespace vak {

namespace {

// A refusal found before anything changed, in one line.
void ReportRefusal(const CliContext& context, std::string_view statement) {
  context.out.flush();
  context.err << DiagnosticLine(std::string(statement) + "; nothing was changed") << "\n";
}

// A change that stopped past its commit is in its journal, whole: the
// next start (or the next changing command) completes it.
std::string StoppedLine(const JournalStopped& stopped) {
  return DiagnosticLine(std::string(stopped.what()) + "; the " + stopped.operation() +
                        stopped.Aftermath());
}

// A step past an import's commit record that failed: the journal stays.
// Only the import the sysop asked for leaves its completing to the next
// start; one found interrupted is what stops this command.
std::string ImportStopLine(const ImportStepFailed& failure) {
  if (failure.run() == ImportRun::kImport)
    return DiagnosticLine("the room pack import stopped: " + failure.Statement() +
                          "; the next start of vakedit completes it");
  return DiagnosticLine("the interrupted room pack import cannot be completed: " +
                        failure.Statement());
}

// The job run with its failures turned into status 3 and one line.
int GuardedJob(const CliContext& context, const std::function<int()>& job) {
  try {
    return job();
  } catch (const LockFileUnusable& unusable) {
    // Going on without the lock could undo another copy's change.
    ReportRefusal(context, unusable.statement());
    return exit_status::kFound;
  } catch (const ImportStepFailed& failure) {
    context.out.flush();
    context.err << ImportStopLine(failure) << "\n";
  } catch (const RunTimeError& error) {
    context.out.flush();
    context.err << RunTimeErrorLine(error) << "\n";
  } catch (const JournalStopped& stopped) {
    context.out.flush();
    context.err << StoppedLine(stopped) << "\n";
  }
  return exit_status::kFailed;
}

// The door made whole first, through the one recovery the screens' start
// uses too; the runner holds the lock exclusively meanwhile.
void RecoverFirst(const CliContext& context, const DoorDir& door) {
  for (const Recovery& recovery : RecoverUnfinishedWork(door))
    context.err << DiagnosticLine(RecoveryStatement(recovery)) << "\n";
}

}  // namespace

int ReportUnfinished(const CliContext& context, const ChangeOutcome& outcome) {
  // A refusal or failure names its file first, as spelled, and ends with
  // no full stop after "vakedit: ".
  std::string line =
      DiagnosticLine(outcome.refusal ? outcome.refusal->Statement() : outcome.failure->Statement());
  if (outcome.claimHeld) line += " (--force goes on)";
  context.err << line << "\n";
  return outcome.end == ChangeEnd::kRefused ? exit_status::kFound : exit_status::kFailed;
}

int RunCommandJob(const CliContext& context, const DoorNeeds& needs, bool statusOneIsFound,
                  const DoorJob& job) {
  int status = exit_status::kSuccess;
  DoorWorkResult end;
  const int failed = GuardedJob(context, [&] {
    DoorDir door(context.doorPath);
    DoorWorkFace face;
    face.recover = [&] { RecoverFirst(context, door); };
    end = RunDoorWork(door, needs, face, [&] {
      try {
        status = job(door);
      } catch (const DoorReadRefused& refused) {
        context.out.flush();
        context.err << DiagnosticLine(std::string(refused.what()) + "; nothing was read") << "\n";
        status = exit_status::kFailed;
      }
    });
    return exit_status::kSuccess;
  });
  if (failed != exit_status::kSuccess) return failed;
  if (end.end == DoorWorkEnd::kRan) return status;
  ReportRefusal(context, end.refusal);
  // Status 1 of a command that prints what callers wrote says "none found".
  return statusOneIsFound ? exit_status::kFailed : exit_status::kFound;
}

}  // namespace vak
