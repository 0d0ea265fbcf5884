// What the maintenance scenario tests share: a scripted console on a door
// of its own, the browser's state, and the door's files read back whole.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "browser/browser_state.h"
#include "tests/support/console_fixture.h"

namespace vak::test {

// Every file of the door directory (folders included by name) with its bytes.
using DoorSnapshot = std::map<std::string, std::string>;

class MaintenanceTest : public ConsoleTest {
 protected:
  BrowserState state;

  DoorSnapshot Snapshot() const {
    DoorSnapshot files;
    for (const std::string& name : door.Names()) files[name] = door.Read(name);
    return files;
  }

  // A room's lines as the file holds them, split at CR LF.
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::string bytes = door.Read(name);
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  // The links of a room in option order (the third line of each entry).
  std::vector<std::string> Links(const std::string& name) const {
    std::vector<std::string> lines = Lines(name), links;
    for (size_t i = 0; i + 2 < lines.size(); ++i)
      if (lines[i] == "`O") links.push_back(lines[i + 2]);
    return links;
  }

  // A room titled "Room <n>" with options linking to the given texts.
  void Room(long room, const std::vector<std::string>& links) const {
    std::vector<std::pair<std::string, std::string>> options;
    for (const std::string& link : links) options.emplace_back("Go " + link, link);
    door.WriteRoom(room, "Room " + std::to_string(room), {"A line."}, options);
  }

  // Every row of the screen that holds some text, top to bottom.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row)
      if (!Row(row).empty()) rows.push_back(Row(row));
    return rows;
  }
};

}  // namespace vak::test
