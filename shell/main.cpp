// vakedit: run with no arguments in the door's directory.
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"
#include "platform/terminal/terminal.h"
#include "shell/program.h"

int main() {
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
