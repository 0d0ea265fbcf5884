// `vakedit check [--json]`: every fault of the door, one line each, and
// exit status 1 when there is any. Reads the door and changes nothing.
#include "cli/check_report.h"
#include "cli/command.h"
#include "cli/door_check.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"

namespace vak {

Command AddCheckCommand(CLI::App& app) {
  // CLI11 writes the flag through this reference when it parses, after this function has returned,
  // so the value lives on the heap and the job's captured pointer keeps it alive.
  auto json = std::make_shared<bool>(false);
  CLI::App* check = app.add_subcommand(
      "check", "Read the whole door and report every fault found (exit status 1 when any)");
  check->add_flag("--json", *json,
                  "One JSON object per finding per line (kind, room, option, file, target, "
                  "detail), "
                  "then a summary object");
  check->footer(FindingKindsHelp() +
                "\n\nA gap (a number from 1 to the count with no room file) is a notice: it is\n"
                "reported, but alone it leaves the exit status 0.\n"
                "Exit status: 0 no findings but notices, 1 findings, 2 a usage error, 3 a file\n"
                "could not be read.");
  auto job = [json](const CliContext& context, const DoorDir& door) {
    // The check is complete before the report starts, so nothing of it is printed if CheckDoor
    // throws.
    const DoorCheck result =
        WithRoomsProgress(context, [&](auto counter) { return CheckDoor(door, counter); });
    if (*json) {
      WriteCheckJson(context.out, result);
    } else {
      WriteCheckText(context.out, result);
    }
    // The status depends on the findings alone, so both output forms exit alike; statuses 2 and 3
    // of the help text do not come from here.
    return result.OnlyNotices() ? exit_status::kSuccess : exit_status::kFound;
  };
  return {check, job};
}

}  // namespace vak
