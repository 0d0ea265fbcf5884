/*
 * Runs start-up and the menu, turning a normal return or a caught exception into an exit status.
 */
#include "shell/program.h"

#include "platform/doorfs/dos_error.h"
#include "shell/main_menu.h"
#include "shell/start_up.h"

namespace vak {

int RunProgram(Session& session, std::string* diagnostic) {
  try {
    StartUp(session);
    MainMenu(session);
    return 0;
  } catch (const RunTimeError& error) {
    session.console.WriteErrorReport(error.code());
    // Only handed back here: main prints it after restoring the terminal.
    if (diagnostic) *diagnostic = DiagnosticLine(error);
    return error.code();
  } catch (const BreakExit&) {
    return kBreakExitStatus;
  } catch (const InputEnded&) {
    return kBreakExitStatus;
  }
}

}  // namespace vak
