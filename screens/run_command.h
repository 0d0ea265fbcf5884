// Running a command line through the built-in interpreter, its output on
// the screen at the cursor.
#pragma once

#include <string_view>

#include "screens/session.h"

namespace vak {

// Returns the start code: 0 when the interpreter started, 2 when it was
// not found. The command's own result is never known.
int RunCommand(Session& session, std::string_view interpreter, std::string_view commandLine);

}  // namespace vak
