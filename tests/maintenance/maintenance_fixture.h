// What the maintenance scenario tests share: a scripted console on a door
// of its own, the browser's state, and the door's files read back whole.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screens/browser_state.h"
#include "tests/support/console_fixture.h"

namespace vak::test {

// Every file of the door directory (folders included by name) with its bytes.
using DoorSnapshot = std::map<std::string, std::string>;

// Every entry of the door, folders walked into, by its path: its type and
// permission bits, and the bytes of a plain file. Nothing but plain files
// is opened, so a FIFO in the door cannot block it.
inline DoorSnapshot EntriesOf(const TempDoor& door) {
  namespace fs = std::filesystem;
  DoorSnapshot entries;
  for (const auto& entry : fs::recursive_directory_iterator(door.path())) {
    std::string name = fs::relative(entry.path(), door.path()).string();
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    std::string bytes = S_ISREG(st.st_mode) ? door.Read(name) : std::string();
    entries[name] = std::to_string(st.st_mode) + ":" + bytes;
  }
  return entries;
}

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

  // The last two rows of text: a refusal and, below it, the request for
  // the key it waits for.
  std::vector<std::string> RefusalRows() const {
    std::vector<std::string> rows = Rows();
    if (rows.size() > 2) rows.erase(rows.begin(), rows.end() - 2);
    return rows;
  }
  static std::vector<std::string> Refused(const std::string& refusal) {
    return {refusal, " Press any key to continue."};
  }
};

}  // namespace vak::test
