// The commands of the command line. Each lives in a file of its own
// (cli/<name>_command.cpp) with one Add function, declared here, that adds
// its subcommand and options to the app and returns what runs it. What
// each needs of the door is its row of the table in command.cpp, in the
// order --help shows them.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <CLI/CLI.hpp>

#include "changes/door_work.h"
#include "cli/cli_context.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

struct Command {
  using Job = std::function<int(const CliContext&, const DoorDir&)>;
  using First = std::function<std::optional<int>(const CliContext&)>;
  Command(CLI::App* app, Job job, First first = {}, std::function<bool()> dryRun = {})
      : app(app), job(std::move(job)), first(std::move(first)), dryRun(std::move(dryRun)) {}

  CLI::App* app = nullptr;
  // The job, once the whole command line has been read, in the door as the
  // command's row of the table (command.cpp) needs it; returns the exit
  // status. Empty for a command that needs no door.
  Job job;
  // What the command settles from its line alone before the door is
  // opened: a status to end with at once (help, a refusal of the line), or
  // nothing to go on to the job.
  First first;
  // True once the line is read when the sysop asked that nothing change:
  // the row's needs for a dry run then hold.
  std::function<bool()> dryRun;
  // From the command's row.
  DoorNeeds needs;
  DoorNeeds dryRunNeeds;
  bool statusOneIsFound = false;  // status 1 says "none found": another copy at work is 3
};

// Runs the chosen command as its row says.
int RunCommand(const Command& command, const CliContext& context);

Command AddCheckCommand(CLI::App& app);
Command AddFindCommand(CLI::App& app);
Command AddStatsCommand(CLI::App& app);
Command AddNodesCommand(CLI::App& app);
Command AddMapCommand(CLI::App& app);
Command AddPublishCommand(CLI::App& app);
Command AddRepairCommand(CLI::App& app);
Command AddDeleteCommand(CLI::App& app);
Command AddCompactCommand(CLI::App& app);
Command AddExportCommand(CLI::App& app);
Command AddImportCommand(CLI::App& app);
Command AddHelpCommand(CLI::App& app);

// Every command above, in the order of the help.
std::vector<Command> AddCommands(CLI::App& app);

}  // namespace vak
