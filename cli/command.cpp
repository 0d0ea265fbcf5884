// The table of the commands: one row a command, in the order of the help,
// with what each needs of the door. The runner (changes/door_work.h)
// provides it, so no command opens the door, takes the lock between copies
// or finishes a change a crash cut short in a way of its own.
#include "cli/command.h"

#include "cli/door_job.h"

namespace vak {

namespace {

struct CommandRow {
  Command (*add)(CLI::App&);
  DoorNeeds needs;
  DoorNeeds dryRunNeeds = needs;  // with --dry-run: a dry run changes nothing, not even a journal
  bool statusOneIsFound = false;
};

const CommandRow kCommands[] = {
    {AddCheckCommand, kReadsRooms},
    {AddFindCommand, kReadsRooms, kReadsRooms, true},
    {AddStatsCommand, kReadsRooms, kReadsRooms, true},
    {AddNodesCommand, kReadsRooms},
    {AddMapCommand, kReadsRoomsWhole},
    {AddPublishCommand, kReadsRoomsWhole},
    {AddRepairCommand, kChangesRooms, kReadsRooms},
    {AddDeleteCommand, kChangesRooms},
    {AddCompactCommand, kChangesRooms},
    {AddExportCommand, kReadsRoomsWhole},
    {AddImportCommand, kChangesRooms},
    {AddHelpCommand, kNoDoor},
};

}  // namespace

std::vector<Command> AddCommands(CLI::App& app) {
  std::vector<Command> commands;
  for (const CommandRow& row : kCommands) {
    Command command = row.add(app);
    command.needs = row.needs;
    command.dryRunNeeds = row.dryRunNeeds;
    command.statusOneIsFound = row.statusOneIsFound;
    commands.push_back(std::move(command));
  }
  return commands;
}

int RunCommand(const Command& command, const CliContext& context) {
  if (command.first)
    if (std::optional<int> status = command.first(context)) return *status;
  if (command.needs.place == DoorPlace::kNone) return 0;
  const bool dryRun = command.dryRun && command.dryRun();
  return RunCommandJob(context, dryRun ? command.dryRunNeeds : command.needs,
                       command.statusOneIsFound,
                       [&](const DoorDir& door) { return command.job(context, door); });
}

}  // namespace vak
