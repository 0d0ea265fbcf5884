/*
 * Registers the commands in help order, since a braced list evaluates left to right.
 */
#include "cli/command.h"

namespace vak {

std::vector<Command> AddCommands(CLI::App& app) {
  return {AddCheckCommand(app), AddNodesCommand(app), AddMapCommand(app), AddPublishCommand(app),
          AddHelpCommand(app)};
}

}  // namespace vak
