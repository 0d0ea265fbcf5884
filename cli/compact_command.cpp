// `vakedit compact [--force]`: the rooms renumbered to close the gaps, as
// the browser's C does, every link following its room.
#include "changes/compact_change.h"
#include "cli/change_report.h"
#include "cli/command.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"

namespace vak {

Command AddCompactCommand(CLI::App& app) {
  auto force = std::make_shared<bool>(false);
  CLI::App* compact = app.add_subcommand("compact", "Renumber the rooms to close the gaps");
  compact->add_flag("--force", *force,
                    "Go on while a node is writing a page (renumbering may misdirect it)");
  auto job = [force](const CliContext& context, const DoorDir& door) {
    RoomCompaction compaction = WithJobProgress(context, "steps", [&](ChangeProgress& progress) {
      return CompactRoomsChange(door, *force, progress);
    });
    if (!compaction.outcome.done()) return ReportUnfinished(context, compaction.outcome);
    context.out << CompactionLine(compaction) << "\n";
    return exit_status::kSuccess;
  };
  return {compact, job};
}

}  // namespace vak
