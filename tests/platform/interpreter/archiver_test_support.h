// Running the door's archivers through the built-in interpreter in a test
// door, and what they printed.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/zip_layout.h"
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

// The layout of the archive file at a path of the door.
inline ZipLayout LayoutOf(const TempDoor& door, std::string_view path) {
  std::string bytes = door.Read(path);
  return ReadZipLayout(bytes.size(), [bytes](uint64_t offset, char* buffer, size_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    std::memcpy(buffer, bytes.data() + offset, size);
    return true;
  });
}

// The names of the archive's entries, in its directory's order.
inline std::vector<std::string> EntryNamesOf(const TempDoor& door, std::string_view path) {
  std::vector<std::string> names;
  for (const ZipEntryLayout& entry : LayoutOf(door, path).entries) names.push_back(entry.name);
  return names;
}

inline bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace vak::test
