// One run of vakedit from start-up to its exit status, on any console.
#pragma once

#include "console/session.h"

namespace vak {

// Start-up, then the main menu until Q. Returns the exit status: 0 after
// Q, the code after a run-time error report, 255 after a break or when
// input ended.
int RunProgram(Session& session);

}  // namespace vak
