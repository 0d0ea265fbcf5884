// Running the door's archivers through the built-in interpreter in a test
// door, and what they printed.
#pragma once

#include <string>
#include <string_view>

#include "platform/interpreter/command_interpreter.h"
#include "tests/support/temp_door.h"

namespace vak::test {

// Runs "/C <command>" and gives back what it printed.
inline std::string RunArchiver(const TempDoor& door, std::string_view command) {
  std::string printed;
  RunCommandLine(door.dir(), "\\COMMAND.COM", "/C " + std::string(command),
                 [&](std::string_view text) { printed += text; });
  return printed;
}

inline bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace vak::test
