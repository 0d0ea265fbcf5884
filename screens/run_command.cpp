#include "screens/run_command.h"

#include "console/own_message.h"
#include "platform/interpreter/command_interpreter.h"

namespace vak {

// The interpreter's and the archivers' lines are vakedit's own: they wrap
// at blanks.
int RunCommand(Session& session, std::string_view interpreter, std::string_view commandLine) {
  Console& console = session.console;
  return RunCommandLine(session.door, interpreter, commandLine,
                        [&console](std::string_view text) { WriteOwnMessage(console, text); });
}

}  // namespace vak
