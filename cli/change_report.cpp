/*
 * Words the results of jobs for the sysop and passes on what outside tools printed. A tool's text
 * is cut into lines, and each goes through Printable before it reaches the error stream.
 */
#include "cli/change_report.h"

#include <algorithm>

#include "cli/diagnostic.h"
#include "text/number_rule.h"

namespace vak {

std::string RoomCountWords(size_t count) {
  return CountWords(count, "room", "rooms");
}

std::string CompactionLine(const RoomCompaction& compaction) {
  // Compaction closes gaps in the numbering, so an unchanged count means there were none.
  if (compaction.count.roomCount == compaction.oldCount)
    return "compacted the rooms: no gap among the " + std::to_string(compaction.oldCount) +
           " numbers";
  return "compacted the rooms: " + std::to_string(compaction.oldCount) + " numbers to " +
         std::to_string(compaction.count.roomCount) + ", " + RoomCountWords(compaction.roomsMoved) +
         " renumbered";
}

std::string ShownPath(std::string_view dosPath) {
  std::string shown(dosPath);
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return shown;
}

void ReportToolLines(const CliContext& context, std::string_view said) {
  size_t start = 0;
  while (start < said.size()) {
    // CR and LF each end a line: "A\r\nB" gives "A", an empty piece and "B", and the blank test
    // drops the empty one.
    size_t end = said.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = said.size();
    std::string_view line = said.substr(start, end - start);
    if (line.find_first_not_of(' ') != std::string_view::npos)
      context.err << DiagnosticLine(Printable(line)) << "\n";
    start = end + 1;
  }
}

}  // namespace vak
