#include "cli/command.h"

namespace vak {

std::vector<Command> AddCommands(CLI::App& app) {
  return {AddNodesCommand(app), AddHelpCommand(app)};
}

}  // namespace vak
