// `vakedit find [OPTIONS] [TEXT]`: every room in which the text stands as
// callers see it, in room order, with the filters; exit status 0 when a
// room was found and 1 when none was, as grep does. Changes nothing.
#include <cstdlib>
#include <stdexcept>

#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "changes/door_search.h"
#include "cli/exit_status.h"
#include "cli/usage_error.h"
#include "cli/find_report.h"
#include "cli/job_progress.h"
#include "cli/room_time.h"

namespace vak {

namespace {

// The parser fills these fields in place, so an option that was not given leaves its default. An
// empty string or an empty list therefore means "not given".
struct FindOptions {
  std::string text;
  bool caseSensitive = false;
  bool regex = false;
  std::string author;
  std::vector<std::string> parts;
  std::string changedSince;
  bool unwritten = false;
  bool numbersOnly = false;
  bool json = false;
  bool noColor = false;
};

// Carries the sentence for the user: RefuseRequest catches it as a std::exception and puts what()
// into the usage line.
class FindUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each name adds its bit to the mask, so order and repeats do not matter: "body,body" gives the
// same mask as "body". No names at all means every part, not none.
uint8_t PartsOf(const std::vector<std::string>& names) {
  if (names.empty()) return kEveryRoomPart;
  uint8_t parts = 0;
  for (const std::string& name : names) {
    std::optional<RoomPart> part = RoomPartNamed(name);
    if (!part) throw FindUsage("--in takes title, author, body or options, not '" + name + "'");
    parts |= static_cast<uint8_t>(*part);
  }
  return parts;
}

// Runs twice for one command: RefuseRequest calls it to check the options, then the job calls it
// for the request it searches with. Bad options throw in the first call, while the door is still
// closed.
SearchRequest RequestOf(const FindOptions& options) {
  SearchRequest request;
  request.text = options.text;
  request.regex = options.regex;
  request.caseSensitive = options.caseSensitive;
  request.parts = PartsOf(options.parts);
  request.unwritten = options.unwritten;
  if (!options.author.empty()) request.author = options.author;
  if (!options.changedSince.empty()) {
    // The current time is read on each call, so a span such as 3d counts back from the moment of
    // that call. An empty result means the words could not be read as a time.
    request.changedSince = ParseSinceTime(options.changedSince, std::time(nullptr));
    if (!request.changedSince)
      throw FindUsage("--changed-since takes a date (2026-12-20), a date and time "
                      "(2026-12-20 14:03) or a span back from now (3d, 12h), not '" +
                      options.changedSince + "'");
  }
  // This must look at the list as typed: request.parts is already the full mask when --in was not
  // given, so it cannot tell the two cases apart.
  if (request.text.empty() && !options.parts.empty())
    throw FindUsage("--in names where TEXT is looked for, and no TEXT was given");
  // --case and --regex only change how TEXT is compared and do not count as filters, so "find
  // --case" alone is refused. An empty TEXT with a filter goes through.
  if (request.text.empty() && !request.author && !request.changedSince && !request.unwritten)
    throw FindUsage("give TEXT or a filter (--author, --changed-since, --unwritten)");
  return request;
}

// Matches are marked only for a person at a terminal who has not asked
// for plain text (NO_COLOR set to anything but nothing asks for it too).
bool Highlights(const CliContext& context, const FindOptions& options) {
  // An unset NO_COLOR gives a null pointer, so that is tested before the first character is read.
  // NO_COLOR=0 turns the marks off, since any character counts.
  const char* noColor = std::getenv("NO_COLOR");
  return context.outIsTerminal && !options.noColor && (noColor == nullptr || *noColor == '\0');
}

int FindJob(const CliContext& context, const DoorDir& door, const FindOptions& options,
            const SearchRequest& request) {
  // Compiled again here because the sysop's names come from the door, which was not open yet when
  // RefuseRequest tried the pattern.
  const RoomSearch search(request, ReadSysopNames(door));
  // Under the lock: the rooms cannot change between this and their reading.
  const ChangeGeneration generation = ReadChangeGeneration(door);
  // The progress bar lives only inside this call, so it is gone before the first line of the
  // result is written.
  const DoorSearchResult result = WithRoomsProgress(
      context, [&](auto counter) { return SearchDoor(door, search, counter); });
  if (options.json) {
    WriteFoundJson(context.out, result);
  } else if (options.numbersOnly) {
    WriteFoundNumbers(context.out, result, generation);
  } else {
    WriteFoundText(context.out, result, Highlights(context, options));
  }
  // The status depends on the rooms alone, whatever the output form: a --json run that finds
  // nothing still writes its summary and gives 1.
  return result.rooms.empty() ? exit_status::kFound : exit_status::kSuccess;
}

// A request that is none (a pattern that is no pattern) is a usage error,
// said before the door is opened.
std::optional<int> RefuseRequest(const CliContext& context, const FindOptions& options) {
  try {
    // Built only to see whether it throws, then dropped. The sysop's names are left empty because
    // they play no part in whether the pattern compiles.
    RoomSearch compiled(RequestOf(options), {});
  } catch (const std::exception& refused) {
    context.err << UsageLine("find", refused.what()) << "\n";
    return exit_status::kUsage;
  }
  return std::nullopt;
}

}  // namespace

Command AddFindCommand(CLI::App& app) {
  // The parser writes to these fields after this function has returned, so they live on the heap
  // and the lambdas below share their ownership. A local struct would leave them with dangling
  // references.
  auto options = std::make_shared<FindOptions>();
  CLI::App* command = app.add_subcommand(
      "find", "List the rooms in which a text stands as callers see it (exit status 1: none)");
  command->add_option("TEXT", options->text,
                      "The text to find, case-blind, in the title, the author, the body's lines "
                      "as the page shows them (colour codes gone, the sysop's names put in) and "
                      "the option labels");
  command->add_flag("--case", options->caseSensitive, "Tell capitals from small letters");
  command->add_flag("--regex", options->regex,
                    "TEXT and NAME are patterns in RE2's syntax (as in grep -E)");
  command->add_option("--author", options->author,
                      "Only rooms whose author line is NAME, case-blind")
      ->option_text("NAME");
  // A list option would otherwise take the words after it too. With one argument for each --in,
  // "--in title,body clocks" gives the parts title and body and leaves "clocks" for TEXT. Repeated
  // --in options add up instead of replacing each other.
  command->add_option("--in", options->parts,
                      "Look for TEXT only there: title, author, body or options (several "
                      "with commas)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->option_text("WHERE");
  command->add_option("--changed-since", options->changedSince,
                      "Only rooms whose file changed since WHEN: 2026-12-20, "
                      "\"2026-12-20 14:03\", or 3d, 12h back from now. A relink (delete) or a "
                      "compaction also changes the files of the rooms it rewrites")
      ->option_text("WHEN");
  command->add_flag("--unwritten", options->unwritten,
                    "Only rooms with an option whose page is not written yet");
  // Kept in a variable so that --json can exclude it: the two output forms cannot be asked for
  // together.
  CLI::Option* numbers =
      command->add_flag("-l,--rooms-only", options->numbersOnly,
                        "Print the room numbers alone, one a line, for scripts");
  command->add_flag("--json", options->json,
                    "One JSON object a room (room, title, author, time, and each match's place "
                    "and text), then a summary object")
      ->excludes(numbers);
  command->add_flag("--no-color", options->noColor,
                    "Do not mark the matches (they are marked only on a terminal, and not "
                    "when NO_COLOR is set)");
  command->footer(
      "Each room prints as \"12  The Cellar of Clocks  by Ann  2026-12-20 14:03\", then each "
      "matching line, indented.\n\nExit status (as grep's): 0 a room was found, 1 none was, 2 "
      "a usage error or a folder that is no door, 3 the door could not be read (a file that "
      "cannot be read, a room that is a symbolic link, an unfinished change's journal) or "
      "another copy is changing it.");
  // An empty result lets the command go on to the job; a status ends it there.
  auto first = [options](const CliContext& context) { return RefuseRequest(context, *options); };
  auto job = [options](const CliContext& context, const DoorDir& door) {
    return FindJob(context, door, *options, RequestOf(*options));
  };
  return {command, job, first};
}

}  // namespace vak
