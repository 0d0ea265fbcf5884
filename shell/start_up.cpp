#include "shell/start_up.h"

#include "console/run_command.h"

namespace vak {

void StartUp(Session& session) {
  // Most often the folder is there already; that is no failure to report.
  session.door.TryMakeDirectory("pack");
  RunCommand(session, "\\COMMAND.COM ", "/C move *.pak pack > nul");
}

}  // namespace vak
