// Room file times on the command line: the form find and stats print them
// in, and the times --changed-since takes.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vak {

// "2026-12-20 14:03", local time.
std::string RoomTimeText(std::time_t time);
// "2026-12-20 14:03:07", local time, for scripts.
std::string RoomTimeSeconds(std::time_t time);

// A date ("2026-12-20"), a date and time ("2026-12-20 14:03", a 'T' or a
// blank between, seconds optional), all local time, or a span back from
// now ("3d", "12h"); nothing for any other text.
std::optional<std::time_t> ParseSinceTime(std::string_view text, std::time_t now);

}  // namespace vak
