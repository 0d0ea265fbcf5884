// vakedit: with no arguments, the interactive program in the door's
// directory; with arguments, the command line (cli/), which runs a command
// or names the directory the interactive program works in.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "console/console.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"
#include "shell/program.h"
#include "terminal/terminal.h"

namespace {

int RunInteractive() {
  std::unique_ptr<vak::Terminal> terminal;
  try {
    terminal = vak::Terminal::Open();
  } catch (const vak::TerminalError& error) {
    std::fprintf(stderr, "vakedit: %s\n", error.what());
    return 1;
  }
  vak::Console console(*terminal);
  int status;
  std::string diagnostic;
  try {
    vak::DoorDir door(".");
    vak::Session session{console, door};
    status = vak::RunProgram(session, &diagnostic);
  } catch (const vak::RunTimeError& error) {
    console.WriteErrorReport(error.code());
    status = error.code();
    diagnostic = vak::DiagnosticLine(error);
  }
  terminal->Restore(console.screen());
  // Below the report, once the terminal is the shell's again: which file
  // failed and why, which the report's code alone does not say.
  if (!diagnostic.empty()) std::fprintf(stderr, "%s\n", diagnostic.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vak::CommandLineOutcome outcome =
        vak::RunCommandLine(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                            isatty(STDOUT_FILENO) == 1);
    std::cout.flush();
    if (!outcome.interactive) return outcome.status;
    // The screens, and the commands a sysop runs from them, work in the
    // current directory: -C makes the door it.
    if (chdir(outcome.doorPath.c_str()) != 0) {
      std::perror(("vakedit: " + outcome.doorPath).c_str());
      return 2;
    }
  }
  return RunInteractive();
}
