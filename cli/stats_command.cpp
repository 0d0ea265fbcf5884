// `vakedit stats [--authors] [--json]`: the door at a glance, and with
// --authors who wrote how much. Changes nothing.
#include <iomanip>
#include <sstream>

#include "cli/command.h"
#include "cli/door_job.h"
#include "cli/door_stats.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"
#include "cli/json_line.h"
#include "cli/room_time.h"
#include "text/number_rule.h"

namespace vak {

namespace {

struct StatsOptions {
  bool authors = false;
  bool json = false;
};

std::string TimedText(const std::optional<TimedRoom>& room) {
  if (!room) return "none";
  return "room " + FormatInteger(room->room) + ", " + RoomTimeText(room->time);
}

// A missing room count prints as "no number", and a missing newest or oldest room as "none". The
// table of authors follows only when asked for.
void WriteStatsText(std::ostream& out, const DoorStats& stats, bool authors) {
  out << "rooms: " << stats.rooms << "\n"
      << "room count: " << (stats.roomCount ? FormatInteger(*stats.roomCount) : "no number")
      << "\n"
      << "authors: " << stats.authors.size() << "\n"
      << "words: " << stats.words << "\n"
      << "options: " << stats.optionsWritten << " written, " << stats.optionsUnwritten
      << " not written yet\n"
      << "dead ends (rooms without options): " << stats.deadEnds << "\n"
      << "orphans (rooms room 1 does not lead to): " << stats.orphans << "\n"
      << "farthest from room 1: " << stats.farthest << " options\n"
      << "newest room file: " << TimedText(stats.newest) << "\n"
      << "oldest room file: " << TimedText(stats.oldest) << "\n";
  if (!authors) return;
  // The heading "newest room" has 11 characters, and 17 blanks bring it to 28, the width of that
  // column in the rows below, so "author" stands above the names.
  out << "\n" << std::setw(7) << "rooms" << std::setw(9) << "words" << "  newest room"
      << std::string(17, ' ') << "author\n";
  for (const AuthorTally& tally : stats.authors) {
    // setw holds for the next item only, so room and time are first joined into one string that
    // can be padded as a whole. A room number of up to 6 digits, two blanks and 16 characters of
    // time make 24 of the 28 columns.
    std::ostringstream newest;
    newest << std::setw(6) << tally.newest.room << "  " << RoomTimeText(tally.newest.time);
    // left stays in force on the stream until it is changed, so right is set again before the row
    // ends; otherwise the numbers of the next row would be padded on the wrong side. The author
    // comes last and needs no width.
    out << std::setw(7) << tally.rooms << std::setw(9) << tally.words << "  " << std::left
        << std::setw(28) << newest.str() << std::right << tally.author << "\n";
  }
}

// An absent room becomes JSON null, so the key is there in every summary. The time carries seconds
// here, unlike in the text form.
nlohmann::ordered_json TimedJson(const std::optional<TimedRoom>& room) {
  if (!room) return nullptr;
  return {{"room", room->room}, {"time", RoomTimeSeconds(room->time)}};
}

// Author objects come first and the summary last, and "kind" tells a reader which one it has.
void WriteStatsJson(std::ostream& out, const DoorStats& stats, bool authors) {
  if (authors) {
    for (const AuthorTally& tally : stats.authors)
      WriteJsonLine(out, {{"kind", "author"},
                          {"author", tally.author},
                          {"rooms", tally.rooms},
                          {"words", tally.words},
                          {"newest", TimedJson(tally.newest)}});
  }
  // Both arms of the choice for "count" are wrapped as JSON values because a conditional needs one
  // common type, which a number and nullptr do not have.
  WriteJsonLine(out, {{"kind", "summary"},
                      {"rooms", stats.rooms},
                      {"count", stats.roomCount ? nlohmann::ordered_json(*stats.roomCount)
                                                : nlohmann::ordered_json(nullptr)},
                      {"authors", stats.authors.size()},
                      {"words", stats.words},
                      {"optionsWritten", stats.optionsWritten},
                      {"optionsUnwritten", stats.optionsUnwritten},
                      {"deadEnds", stats.deadEnds},
                      {"orphans", stats.orphans},
                      {"farthest", stats.farthest},
                      {"newest", TimedJson(stats.newest)},
                      {"oldest", TimedJson(stats.oldest)}});
}

}  // namespace

Command AddStatsCommand(CLI::App& app) {
  // The flags are bound to fields of this object by reference and written during the parse. The
  // job holds the pointer that keeps it alive after this function returns.
  auto options = std::make_shared<StatsOptions>();
  CLI::App* command = app.add_subcommand("stats", "Show the door at a glance");
  command->add_flag("--authors", options->authors,
                    "Add a table of the authors by rooms written (rooms, words, newest room)");
  command->add_flag("--json", options->json,
                    "With --authors one JSON object an author, then a summary object");
  command->footer(
      "Counts rooms, the room count, authors, words in the rooms' text as callers see it, "
      "options written and not written yet, dead ends (rooms without options), orphans, the "
      "most options a caller must take from room 1 to reach a room, and the newest and "
      "oldest room files.\n\nExit status: 0 done, 2 a usage error or a folder that is no "
      "door, 3 the door could not be read or another copy is changing it.");
  auto job = [options](const CliContext& context, const DoorDir& door) {
    // The whole count is finished before anything is written to standard output, so an exception
    // from it leaves no partial report there.
    const DoorStats stats =
        WithRoomsProgress(context, [&](auto counter) { return CountDoor(door, counter); });
    if (options->json) {
      WriteStatsJson(context.out, stats, options->authors);
    } else {
      WriteStatsText(context.out, stats, options->authors);
    }
    return exit_status::kSuccess;
  };
  return {command, job};
}

}  // namespace vak
