// The command line of vakedit: the options every command shares (-C DIR,
// --quiet, --help, --version), the commands, and what each ends with.
#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace vak {

// What the command line comes to: either the program ends with status
// (a command ran, help or the version was shown, or the line was refused),
// or no command was named and the interactive program runs in doorPath.
struct CommandLineOutcome {
  bool interactive = false;
  int status = 0;
  std::string doorPath = ".";
};

// Reads the arguments (without the program's name) and runs the command
// they name, writing results to out and diagnostics to err.
CommandLineOutcome RunCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err, bool errIsTerminal,
                                  bool outIsTerminal = false, std::istream& in = std::cin);

}  // namespace vak
