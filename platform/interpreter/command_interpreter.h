// The command interpreter of the door's drive, built in: the program's
// "\COMMAND.COM /C ..." command lines are carried out here, DEL and MOVE
// with DOS wildcards, PKZIP and PKUNZIP, "> nul". No shell is ever started,
// so no typed text can become a command.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/doorfs/command_output.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// Start codes as DOS gives them.
inline constexpr int kStarted = 0;
inline constexpr int kInterpreterNotFound = 2;
inline constexpr size_t kMaxCommandTail = 126;

// Runs a command line under the named interpreter and waits. Returns 0 when
// the interpreter started, whatever the command did, or 2 when the name is
// not that of the root directory's command interpreter.
int RunCommandLine(const DoorDir& door, std::string_view interpreter,
                   std::string_view commandLine, const CommandOutput& output);

// What DEL did: how many files it removed, and each it could not remove
// with the DOS code of the refusal (5 for a read-only file, which DOS DEL
// leaves). found is false when the path named no file.
struct DelResult {
  bool found = true;
  size_t removed = 0;
  std::vector<std::pair<std::string, DosCode>> kept;
};

// DEL called directly, for a change that removes a file as the sysop's DEL
// would and shows what DEL shows ("File not found", "Access denied") on
// output: removes the files the path names (a DOS pattern allowed).
DelResult DeleteFiles(const DoorDir& door, std::string_view path, const CommandOutput& output);

// True for "\COMMAND.COM", "/command.com " and the other spellings of the
// root directory's command interpreter.
bool IsRootInterpreter(std::string_view interpreter);

// The words of a command line ("/C" taken off, "> target" split off).
struct ParsedCommand {
  std::string verb;                // upper case
  std::vector<std::string> arguments;
  bool discardOutput = false;      // "> nul"
};
ParsedCommand ParseCommandLine(std::string_view commandLine);

}  // namespace vak
