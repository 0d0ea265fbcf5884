// `vakedit repair [--dry-run] [--force]`: the safe repairs only (links to
// missing rooms within the count become 0, stale claims are released),
// each change printed; with --dry-run printed and not made.
#include "changes/link_repair.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"
#include "text/number_rule.h"

namespace vak {

namespace {

struct RepairOptions {
  bool dryRun = false;
  bool force = false;
};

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
  context.err << DiagnosticLine(std::string(plan.liveClaims.size() == 1 ? "node " : "nodes ") +
                                nodes + " writing a page; nothing was changed (--force goes on)")
              << "\n";
  return exit_status::kFound;
}

int RepairJob(const CliContext& context, const DoorDir& door, const RepairOptions& options) {
  RepairPlan plan = WithJobProgress(
      context, [&](ChangeProgress& progress) { return PlanRepair(door, progress); });
  if (options.dryRun) {
    PrintPlan(context, plan);
    context.out << "dry run: " << Summary(plan.links.size(), plan.staleClaims.size())
                << " if repaired; nothing was changed\n";
    return exit_status::kSuccess;
  }
  if (!plan.liveClaims.empty() && !options.force) return RefuseLiveClaims(context, plan);
  RepairDone done = ApplyRepair(door, plan);
  if (done.refusal) return ReportUnfinished(context, RefusedOutcome(*done.refusal));
  PrintPlan(context, plan);
  context.out << "repaired: " << Summary(plan.links.size(), done.released.size()) << "\n";
  return exit_status::kSuccess;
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
      "leads nowhere. Nothing else of any room changes.");
  command->add_flag("--dry-run", options->dryRun, "Print what would change and change nothing");
  command->add_flag("--force", options->force, "Repair while a node is writing a page");
  auto job = [options](const CliContext& context, const DoorDir& door) {
    return RepairJob(context, door, *options);
  };
  return {command, job, {}, [options] { return options->dryRun; }};
}

}  // namespace vak
