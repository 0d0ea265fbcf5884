// The command line's one rule for a number argument, shared by every
// command: an optional sign ("+" too) and decimal digits (010 is ten, as
// the sysop meant, never eight), within the argument's range; anything
// else is a usage error that names the argument.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "store/room_file.h"

namespace vak {

struct NumberArgument {
  std::string_view name;  // as the help shows it: "ROOM", "--release"
  std::string_view what;  // "a room number", "a node number", "a number"
  int low = 0;
  int high = 0;
};

// A room number argument named name ("ROOM", "--around").
constexpr NumberArgument RoomArgument(std::string_view name) {
  return {name, "a room number", 1, kHighestRoom};
}

// The number the text gives, or UsageError ("ROOM must be a room number
// from 1 to 32767, not 'abc'"). A command that takes several numbers calls
// it for each.
int ReadNumberArgument(std::string_view text, const NumberArgument& argument);

// Adds an option or positional named names that reads its text by the
// rule and hands the number to take.
CLI::Option* AddNumberOption(CLI::App& command, const std::string& names,
                             const NumberArgument& argument, std::function<void(int)> take,
                             const std::string& description);

}  // namespace vak
