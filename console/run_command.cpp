/*
 * Runs a command line by the given interpreter in the session's door, with its output text written
 * to the session's console.
 */
#include "console/run_command.h"

#include "platform/interpreter/command_interpreter.h"

namespace vak {

int RunCommand(Session& session, std::string_view interpreter, std::string_view commandLine) {
  Console& console = session.console;
  return RunCommandLine(session.door, interpreter, commandLine,
                        [&console](std::string_view text) { console.WriteText(text); });
}

}  // namespace vak
