// `vakedit help [COMMAND]`: the usage of the program or of one command.
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/exit_status.h"
#include "cli/usage_error.h"

namespace vak {

Command AddHelpCommand(CLI::App& app) {
  auto name = std::make_shared<std::string>();
  CLI::App* help = app.add_subcommand("help", "Show the usage of vakedit or of one command");
  help->add_option("COMMAND", *name, "The command to show");
  CLI::App* root = &app;
  auto run = [root, name](const CliContext& context) -> std::optional<int> {
    // Formatted directly: the root's help() would show the help command's.
    if (name->empty()) {
      context.out << root->get_formatter()->make_help(root, root->get_name(),
                                                      CLI::AppFormatMode::Normal);
      return exit_status::kSuccess;
    }
    for (const CLI::App* command : root->get_subcommands({})) {
      if (command->get_name() == *name) {
        context.out << command->help(root->get_name());
        return exit_status::kSuccess;
      }
    }
    context.err << UsageLine("", "unknown command '" + Printable(*name) + "'") << "\n";
    return exit_status::kUsage;
  };
  return {help, {}, run};
}

}  // namespace vak
