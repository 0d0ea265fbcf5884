// One run of vakedit from start-up to its exit status, on any console.
#pragma once

#include <string>

#include "screens/session.h"

namespace vak {

// Start-up, then the main menu until Q. Returns the exit status: 0 after
// Q, the code after a run-time error report, 255 after a break or when
// input ended. After a run-time error that names its file, `diagnostic`
// (when given) receives the line that tells the sysop which file failed.
int RunProgram(Session& session, std::string* diagnostic = nullptr);

}  // namespace vak
