// `vakedit export NAME`: the rooms packed into PACK/NAME.PAK as the pack
// menu's E packs them, for a nightly backup from cron.
#include <algorithm>
#include <cerrno>

#include "cli/change_report.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "packs/export_change.h"

namespace vak {

namespace {

// The pack folder the interactive start makes; a door that never saw an
// interactive start has none yet.
void MakePackFolder(const DoorDir& door) {
  if (door.IsDirectory("pack")) return;
  if (int code = door.TryMakeDirectory("pack"))
    throw RunTimeError(code, "PACK", "cannot create", errno);
}

// The archiver's lines, kept for a failure; a nightly run that works
// prints one line.
void ReportArchiver(const CliContext& context, const std::string& said) {
  size_t start = 0;
  while (start < said.size()) {
    size_t end = said.find_first_of("\r\n", start);
    if (end == std::string::npos) end = said.size();
    std::string_view line(said.data() + start, end - start);
    if (line.find_first_not_of(' ') != std::string_view::npos)
      context.err << DiagnosticLine(line) << "\n";
    start = end + 1;
  }
}

int ExportJob(const CliContext& context, const DoorDir& door, const std::string& name) {
  MakePackFolder(door);
  std::string said;
  RoomPackExport exported =
      ExportRoomsChange(door, name, [&](std::string_view text) { said += text; });
  if (exported.outcome.end == ChangeEnd::kFailed) ReportArchiver(context, said);
  if (!exported.outcome.done()) return ReportUnfinished(context, exported.outcome);
  std::string shown = exported.packPath;
  std::replace(shown.begin(), shown.end(), '\\', '/');
  context.out << "exported " << RoomCountWords(exported.roomFiles) << " to " << shown << "\n";
  return exit_status::kSuccess;
}

}  // namespace

Command AddExportCommand(CLI::App& app) {
  auto name = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand("export", "Pack every room into PACK/NAME.PAK");
  command->add_option("NAME", *name, "The pack's name, without the .PAK extension")->required();
  auto run = [name](const CliContext& context) {
    return RunReadingJob(context,
                         [&](const DoorDir& door) { return ExportJob(context, door, *name); });
  };
  return {command, run};
}

}  // namespace vak
