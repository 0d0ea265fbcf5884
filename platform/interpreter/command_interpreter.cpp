// The built-in /C command interpreter: DEL, MOVE, PKZIP and PKUNZIP.
#include "platform/interpreter/command_interpreter.h"

#include <optional>
#include <sstream>

#include "platform/archive/archivers.h"
#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

// Splits "PACK\*.PAK" into its folder ("PACK") and pattern ("*.PAK").
void SplitFolder(std::string_view path, std::string& folder, std::string& leaf) {
  size_t slash = path.find_last_of("\\/");
  if (slash == std::string_view::npos) {
    folder.clear();
    leaf = std::string(path);
  } else {
    folder = std::string(path.substr(0, slash));
    leaf = std::string(path.substr(slash + 1));
  }
}

std::string WithFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

// A name without wildcards is one file, found as every name of the door
// is found, without listing a folder of thousands of rooms; a pattern
// takes every file it matches.
std::vector<std::string> FilesToDelete(const DoorDir& door, const std::string& folder,
                                       const std::string& pattern) {
  if (pattern.find_first_of("*?") != std::string::npos) return door.ListMatching(folder, pattern);
  std::optional<std::string> spelling = door.Resolve(WithFolder(folder, pattern));
  if (!spelling || door.IsDirectory(WithFolder(folder, pattern))) return {};
  size_t slash = spelling->find_last_of('/');
  return {slash == std::string::npos ? *spelling : spelling->substr(slash + 1)};
}

void RunDel(const DoorDir& door, const std::vector<std::string>& arguments,
            const CommandOutput& output) {
  if (arguments.empty()) {
    output("Required parameter missing\r\n");
    return;
  }
  (void)DeleteFiles(door, arguments[0], output);
}

void RunMove(const DoorDir& door, const std::vector<std::string>& arguments,
             const CommandOutput& output) {
  if (arguments.size() < 2) {
    output("Required parameter missing\r\n");
    return;
  }
  const std::string& target = arguments[1];
  if (!door.IsDirectory(target)) {
    output("Path not found - " + target + "\r\n");
    return;
  }
  std::string folder, pattern;
  SplitFolder(arguments[0], folder, pattern);
  for (const std::string& name : door.ListMatching(folder, pattern)) {
    std::string destination = WithFolder(target, name);
    // A file already in the target folder, in any spelling, is never
    // replaced: the one left behind is kept, and the others still move.
    if (!door.TryRenameNoReplace(WithFolder(folder, name), destination)) {
      output(name + " => " + destination + " [ok]\r\n");
    } else {
      output("Cannot move " + name + " - File exists\r\n");
    }
  }
}

}  // namespace

bool IsRootInterpreter(std::string_view interpreter) {
  std::string name(TrimBlanks(interpreter));
  for (char& c : name)
    if (c == '/') c = '\\';
  return SameNameIgnoringCase(name, "\\COMMAND.COM");
}

ParsedCommand ParseCommandLine(std::string_view commandLine) {
  ParsedCommand command;
  std::string_view rest = TrimBlanks(commandLine);
  if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c'))
    rest = rest.substr(2);
  // "> target" may stand anywhere, with or without blanks around ">".
  // Output is only ever sent to NUL; any redirection throws it away.
  size_t arrow = rest.find('>');
  if (arrow != std::string_view::npos) {
    rest = rest.substr(0, arrow);
    command.discardOutput = true;
  }
  std::istringstream in{std::string(rest)};
  std::string word;
  if (in >> word) command.verb = UpperCase(word);
  while (in >> word) command.arguments.push_back(word);
  return command;
}

DelResult DeleteFiles(const DoorDir& door, std::string_view path, const CommandOutput& output) {
  DelResult result;
  std::string folder, pattern;
  SplitFolder(path, folder, pattern);
  std::vector<std::string> names = FilesToDelete(door, folder, pattern);
  if (names.empty()) {
    output("File not found\r\n");
    result.found = false;
    return result;
  }
  for (const std::string& name : names) {
    // A read-only file stays, as DOS DEL leaves it.
    if (DosCode code = door.TryRemove(WithFolder(folder, name))) {
      output("Access denied\r\n");
      result.kept.emplace_back(name, code.value());
    } else {
      ++result.removed;
    }
  }
  return result;
}

int RunCommandLine(const DoorDir& door, std::string_view interpreter, std::string_view commandLine,
                   const CommandOutput& output) {
  if (!IsRootInterpreter(interpreter)) return kInterpreterNotFound;
  if (commandLine.size() > kMaxCommandTail) commandLine = commandLine.substr(0, kMaxCommandTail);
  ParsedCommand command = ParseCommandLine(commandLine);
  CommandOutput sink = command.discardOutput ? CommandOutput([](std::string_view) {}) : output;
  if (command.verb.empty()) return kStarted;
  if (command.verb == "DEL" || command.verb == "ERASE") {
    RunDel(door, command.arguments, sink);
  } else if (command.verb == "MOVE") {
    RunMove(door, command.arguments, sink);
  } else if (command.verb == "PKZIP") {
    RunPkzip(door, command.arguments, sink);
  } else if (command.verb == "PKUNZIP") {
    RunPkunzip(door, command.arguments, sink);
  } else {
    sink("Bad command or file name\r\n");
  }
  return kStarted;
}

}  // namespace vak
