#include "cli/command.h"

namespace vak {

std::vector<Command> AddCommands(CLI::App& app) {
  return {AddNodesCommand(app), AddMapCommand(app), AddPublishCommand(app), AddHelpCommand(app)};
}

}  // namespace vak
