// `vakedit repair [--dry-run] [--force]`: the safe repairs only (links to
// missing rooms within the count become 0, stale claims are released),
// each change printed; with --dry-run printed and not made.
#include <optional>

#include "changes/link_repair.h"
#include "changes/room_directory.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_check.h"
#include "cli/door_files_check.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"
#include "platform/doorfs/file_lock.h"
#include "store/room_count.h"
#include "text/number_rule.h"

namespace vak {

namespace {

struct RepairOptions {
  bool dryRun = false;
  bool force = false;
};

// Serves both kinds of run: a dry run prints the plan instead of applying it, a real run prints it
// once ApplyRepair has gone through, so the wording has to fit either.
void PrintPlan(const CliContext& context, const RepairPlan& plan) {
  for (const LinkFix& fix : plan.links)
    context.out << fix.spelling << ": option " << fix.option << " leads to missing room "
                << fix.link << "; its link becomes 0\n";
  for (const ClaimToRelease& claim : plan.staleClaims)
    context.out << kNodeTableFileName << ": the claim of node " << claim.node << " is stale ("
                << claim.reason << "); it is released\n";
}

std::string Summary(size_t links, size_t claims) {
  return CountWords(links, "link", "links") + " cleared, " +
         CountWords(claims, "claim", "claims") + " released";
}

int RefuseLiveClaims(const CliContext& context, const RepairPlan& plan) {
  std::string nodes;
  for (int16_t node : plan.liveClaims) nodes += (nodes.empty() ? "" : ", ") + std::to_string(node);
  context.err << DiagnosticLine(plan.liveClaims.size() == 1
                                    ? "node " + nodes + " is writing a page"
                                    : "nodes " + nodes + " are writing pages")
              << "; nothing was changed (--force goes on)\n";
  return exit_status::kFound;
}

// Without a count no link can be judged missing: the sysop is pointed at
// the line to mend instead of an I/O failure.
int RefuseBadCount(const CliContext& context, const DoorDir& door, const std::string& fault) {
  const std::string file = door.Resolve(kRoomCountFileName).value_or("VAK.DAT");
  context.err << DiagnosticLine(Printable(file) + ": " + Printable(fault) +
                                ", so no link can be judged; nothing was changed (vakedit "
                                "check reports it as bad-count-file)")
              << "\n";
  return exit_status::kFound;
}

// What the door holds after the repair for the sysop to look at (notices
// aside), counted before anything is printed so that the job's bar goes on
// through it: the findings left, or the line that says why they were not
// counted.
struct Left {
  size_t findings = 0;
  std::optional<std::string> uncounted;
};

Left CountLeft(const DoorDir& door, ChangeProgress& progress) {
  Left left;
  try {
    CheckDoor(door, [&](long done, long total) {
      progress.Step(static_cast<size_t>(done), static_cast<size_t>(total));
    }).ForEachFinding([&](const Finding& finding) {
      if (!IsNotice(finding.kind)) ++left.findings;
    });
  } catch (const RunTimeError& error) {
    // The repair is made and whole; only the count after it stopped (a
    // page lock that cannot be locked, a room that cannot be read). The
    // sysop is told so, never that nothing was changed.
    const auto* unusable = dynamic_cast<const LockFileUnusable*>(&error);
    left.uncounted = unusable ? DiagnosticLine(unusable->statement()) : RunTimeErrorLine(error);
  }
  return left;
}

// The status is 1 only when the repair left undone something it set out
// to mend (a claim that changed hands before its release); faults it never
// mends, and links it keeps because a claim guarded them, are the sysop's
// to judge, so a nightly repair of a door with orphans succeeds.
int ReportLeft(const CliContext& context, const Left& left, bool unmended) {
  const int status = unmended ? exit_status::kFound : exit_status::kSuccess;
  if (left.uncounted) {
    context.out.flush();
    context.err << *left.uncounted << "; the findings left were not counted (run vakedit check)\n";
    return status;
  }
  if (left.findings > 0)
    context.out << CountWords(left.findings, "finding", "findings") << " left: run vakedit check\n";
  return status;
}

int RepairJob(const CliContext& context, const DoorDir& door, const RepairOptions& options) {
  // One bar for the whole job: the rooms read, then the steps of the
  // journal that fixes the links and the releases of stale claims, then
  // the rooms read again for the findings left (a dry run reads the rooms
  // once only); gone before anything is printed.
  std::optional<JobProgress> bar(std::in_place, context, options.dryRun ? "rooms" : "steps");
  const size_t roomsToCheck =
      options.dryRun ? 0 : static_cast<size_t>(RoomDirectory(door).Rank(kHighestRoom));
  JobPartProgress repair(*bar, 0, roomsToCheck);
  RepairPlan plan;
  try {
    plan = PlanRepair(door, repair,
                      options.dryRun ? RepairCount::kRoomsRead : RepairCount::kWholeRepair);
  } catch (const RunTimeError& error) {
    bar.reset();
    if (error.code() != dos::kInvalidNumericFormat) throw;
    std::optional<std::string> fault = CountLineFault(door);
    if (!fault) throw;
    return RefuseBadCount(context, door, *fault);
  }
  // The dry run refuses what the repair would refuse, with its status.
  if ((!plan.liveClaims.empty() && !options.force) || options.dryRun) bar.reset();
  if (!plan.liveClaims.empty() && !options.force) return RefuseLiveClaims(context, plan);
  if (options.dryRun) {
    if (std::optional<Refusal> refusal = RepairRefusal(door, plan))
      return ReportUnfinished(context, RefusedOutcome(*refusal));
    PrintPlan(context, plan);
    context.out << "dry run: " << Summary(plan.links.size(), plan.staleClaims.size())
                << " if repaired; nothing was changed\n";
    return exit_status::kSuccess;
  }
  RepairDone done = ApplyRepair(door, plan, repair);
  if (done.refusal) {
    bar.reset();
    return ReportUnfinished(context, RefusedOutcome(*done.refusal));
  }
  JobPartProgress checking(*bar, repair.Through(), 0);
  const Left left = CountLeft(door, checking);
  bar.reset();
  PrintPlan(context, plan);
  context.out << "repaired: " << Summary(plan.links.size(), done.released.size()) << "\n";
  return ReportLeft(context, left, done.released.size() < plan.staleClaims.size());
}

}  // namespace

Command AddRepairCommand(CLI::App& app) {
  auto options = std::make_shared<RepairOptions>();
  CLI::App* command =
      app.add_subcommand("repair", "Clear links to missing rooms and release stale claims");
  command->footer(
      "A link becomes 0 when it is written exactly as a number within the count and\n"
      "that room has no file; the link of an option that a node table entry claims is\n"
      "never touched. A claim is stale when its room is gone or its option no longer\n"
      "leads nowhere. Nothing else of any room changes.\n"
      "After a repair, the findings left are counted (run vakedit check for them);\n"
      "the exit status is 1 only when a claim it set out to release could not be.\n"
      "A dry run refuses what the repair would refuse, with the same status.");
  command->add_flag("--dry-run", options->dryRun, "Print what would change and change nothing");
  command->add_flag("--force", options->force, "Repair while a node is writing a page");
  auto job = [options](const CliContext& context, const DoorDir& door) {
    return RepairJob(context, door, *options);
  };
  return {command, job, {}, [options] { return options->dryRun; }};
}

}  // namespace vak
