// `vakedit import NAME --yes [--force]`: the current rooms replaced by the
// pack PACK/NAME.PAK as the pack menu's I replaces them. Without --yes
// nothing happens: every current room is erased.
#include "changes/import_change.h"
#include "changes/pack_name.h"
#include "cli/change_report.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"

namespace vak {

namespace {

// Filled by the option parser. The yes flag is read only by the command itself, before a job
// starts; name and force go on to the import.
struct ImportOptions {
  std::string name;
  bool yes = false;
  bool force = false;
};

int ImportJob(const CliContext& context, const DoorDir& door, const ImportOptions& options) {
  std::string said;
  // A step past the commit record that fails throws ImportStepFailed,
  // which the job's runner words as any other stop of a job.
  RoomPackImport imported = WithJobProgress(context, "steps", [&](ChangeProgress& progress) {
    return ImportRoomsChange(
        door, PackNameOfArgument(options.name), options.force,
        [&](std::string_view text) { said += text; }, progress);
  });
  if (imported.outcome.end == ChangeEnd::kFailed) ReportToolLines(context, said);
  if (!imported.outcome.done()) return ReportUnfinished(context, imported.outcome);
  context.out << "imported " << RoomCountWords(imported.roomFiles) << " from "
              << ShownPath(imported.packPath) << "; the room count is " << imported.roomCount
              << "\n";
  return exit_status::kSuccess;
}

}  // namespace

Command AddImportCommand(CLI::App& app) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command =
      app.add_subcommand("import", "Replace every room by those of the pack PACK/NAME.PAK");
  command->add_option("NAME", options->name, "The pack's name (NAME.PAK is the same pack)")
      ->required();
  command->add_flag("--yes", options->yes, "Yes, erase the current rooms (required)");
  command->add_flag("--force", options->force,
                    "Go on while a node is writing a page (renumbering may misdirect it)");
  auto first = [options](const CliContext& context) -> std::optional<int> {
    if (!options->yes) {
      context.err << DiagnosticLine(
                         "import erases every current room; give --yes to go on; "
                         "nothing was changed")
                  << "\n";
      return exit_status::kFound;
    }
    return std::nullopt;
  };
  auto job = [options](const CliContext& context, const DoorDir& door) {
    return ImportJob(context, door, *options);
  };
  return {command, job, first};
}

}  // namespace vak
