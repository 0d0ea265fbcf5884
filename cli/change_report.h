// The lines the job commands print for what they did.
#pragma once

#include <string>
#include <string_view>

#include "changes/compact_change.h"
#include "cli/cli_context.h"

namespace vak {

// "compacted the rooms: 7 numbers to 6, 4 rooms renumbered".
std::string CompactionLine(const RoomCompaction& compaction);

// "1 room", "2 rooms".
std::string RoomCountWords(size_t count);

// A DOS path as a sysop types it on Linux: "PACK/NIGHTLY.PAK".
std::string ShownPath(std::string_view dosPath);

// What an archiver or DEL said, kept back while it worked: each line that
// holds a word, as a diagnostic line, when the job did not succeed.
void ReportToolLines(const CliContext& context, std::string_view said);

}  // namespace vak
