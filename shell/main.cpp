// vakedit: run with no arguments in the door's directory.
#include <cstdio>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"
#include "platform/terminal/terminal.h"
#include "shell/program.h"
#include "vakedit_version.h"

int main(int argc, char** argv) {
  // Answered before the terminal opens, so it works from scripts and cron.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("vakedit %.*s\n", static_cast<int>(kVakeditVersion.size()), kVakeditVersion.data());
    return 0;
  }
  std::unique_ptr<vak::Terminal> terminal;
  try {
    terminal = vak::Terminal::Open();
  } catch (const vak::TerminalError& error) {
    std::fprintf(stderr, "vakedit: %s\n", error.what());
    return 1;
  }
  vak::Console console(*terminal);
  int status;
  try {
    vak::DoorDir door(".");
    vak::Session session{console, door};
    status = vak::RunProgram(session);
  } catch (const vak::RunTimeError& error) {
    console.WriteErrorReport(error.code());
    status = error.code();
  }
  terminal->Restore(console.screen());
  return status;
}
