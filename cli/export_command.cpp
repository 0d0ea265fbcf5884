// `vakedit export NAME`: the rooms packed into PACK/NAME.PAK as the pack
// menu's E packs them, for a nightly backup from cron.
#include <cerrno>

#include "changes/export_change.h"
#include "changes/pack_name.h"
#include "cli/change_report.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"

namespace vak {

namespace {

// The pack folder the interactive start makes; a door that never saw an
// interactive start has none yet.
void MakePackFolder(const DoorDir& door) {
  if (door.IsDirectory("pack")) return;
  if (DosCode code = door.TryMakeDirectory("pack"))
    throw RunTimeError(code, "PACK", "cannot create", errno);
}

int ExportJob(const CliContext& context, const DoorDir& door, const std::string& name) {
  MakePackFolder(door);
  std::string said;
  RoomPackExport exported = WithJobProgress(context, "rooms", [&](ChangeProgress& progress) {
    return ExportRoomsChange(
        door, PackNameOfArgument(name), [&](std::string_view text) { said += text; }, progress);
  });
  if (exported.outcome.end == ChangeEnd::kFailed) ReportToolLines(context, said);
  if (!exported.outcome.done()) return ReportUnfinished(context, exported.outcome);
  context.out << "exported " << RoomCountWords(exported.roomFiles) << " to "
              << ShownPath(exported.packPath) << "\n";
  return exit_status::kSuccess;
}

}  // namespace

Command AddExportCommand(CLI::App& app) {
  auto name = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand("export", "Pack every room into PACK/NAME.PAK");
  command->add_option("NAME", *name, "The pack's name (NAME.PAK is the same pack)")
      ->required();
  auto job = [name](const CliContext& context, const DoorDir& door) {
    return ExportJob(context, door, *name);
  };
  return {command, job};
}

}  // namespace vak
