#include "cli/command.h"

namespace vak {

std::vector<Command> AddCommands(CLI::App& app) {
  return {AddCheckCommand(app),   AddFindCommand(app),    AddStatsCommand(app),
          AddNodesCommand(app),   AddMapCommand(app),
          AddPublishCommand(app), AddRepairCommand(app),  AddDeleteCommand(app),
          AddCompactCommand(app), AddExportCommand(app),  AddImportCommand(app),
          AddHelpCommand(app)};
}

}  // namespace vak
