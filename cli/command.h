// The commands of the command line. Each lives in a file of its own
// (cli/<name>_command.cpp) with one Add function, declared here, that adds
// its subcommand and options to the app and returns what runs it; the
// list below is the order --help shows them in.
#pragma once

#include <functional>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace vak {

struct Command {
  CLI::App* app = nullptr;
  // Runs the job once the whole command line has been read; returns the
  // exit status.
  std::function<int(const CliContext&)> run;
  // False for a command that never opens the door (help).
  bool usesDoor = true;
};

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
