// Where a command of the door's drive sends what it shows (the screen at
// the cursor); lines end CR LF. Its own header, so that the interpreter
// and the archivers it runs both take it without taking each other.
#pragma once

#include <functional>
#include <string_view>

namespace vak {

using CommandOutput = std::function<void(std::string_view)>;

}  // namespace vak
