// `vakedit delete ROOM... [-] [--compact] [--force]`: the rooms deleted
// in one change as the browser's D deletes one (every link to them
// cleared, their files removed through DEL), then the rooms compacted once
// when asked.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "changes/delete_change.h"
#include "changes/room_directory.h"
#include "cli/change_report.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/find_report.h"
#include "cli/job_progress.h"
#include "cli/number_argument.h"
#include "cli/usage_error.h"
#include "store/change_generation.h"
#include "store/room_file.h"

namespace vak {

namespace {

// The first line an interpreter's command wrote, as words in a line.
std::string FirstLineWords(std::string_view said) {
  // Without a line break the search gives npos and substr keeps the whole text. "File not
  // found\r\nmore" becomes "file not found", lowered because it follows "DEL: " in the middle of a
  // line.
  std::string words(said.substr(0, said.find_first_of("\r\n")));
  if (!words.empty())
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

struct DeleteOptions {
  std::vector<int> rooms;
  bool fromInput = false;  // "-": the numbers on standard input too
  // The generation of the list on standard input, when find -l made it.
  std::optional<ChangeGeneration> generation;
  bool compact = false;
  bool force = false;
};

// What standard input held: room numbers, and the generation of the list
// when a find -l made it.
struct InputRooms {
  std::vector<int> rooms;
  std::optional<ChangeGeneration> generation;
};

// Reads standard input to its end before the lock is taken, so that the
// command before it in a pipe has finished (and released its lock). One
// number a word; a line "# generation N" is the list's generation.
InputRooms ReadInputRooms(std::istream& in) {
  InputRooms input;
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(kGenerationLine)) {
      const std::string digits = line.substr(kGenerationLine.size());
      ChangeGeneration generation = 0;
      auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), generation);
      if (error != std::errc() || end != digits.data() + digits.size())
        throw UsageError("'" + Printable(line) + "' is no generation line");
      input.generation = generation;
      continue;
    }
    std::istringstream words(line);
    std::string word;
    while (words >> word) input.rooms.push_back(ReadNumberArgument(word, RoomArgument("ROOM")));
  }
  return input;
}

int Refuse(const CliContext& context, const std::string& why) {
  context.err << DiagnosticLine(why + "; nothing was changed") << "\n";
  return exit_status::kFound;
}

void ReportDeleted(const CliContext& context, const std::vector<RoomNumber>& rooms,
                   size_t relinked) {
  if (rooms.size() == 1) {
    context.out << "deleted room " << rooms.front() << "; cleared the links to it in "
                << RoomCountWords(relinked) << "\n";
    return;
  }
  for (RoomNumber room : rooms) context.out << "deleted room " << room << "\n";
  context.out << "cleared the links to them in " << RoomCountWords(relinked) << "\n";
}

int DeleteJob(const CliContext& context, const DoorDir& door, const DeleteOptions& options) {
  // A list made before rooms were removed, renumbered or replaced names
  // other rooms now.
  if (options.generation) {
    const ChangeGeneration now = ReadChangeGeneration(door);
    if (now != *options.generation)
      return Refuse(context, "the rooms were removed, renumbered or replaced since the list on "
                             "standard input was made (generation " +
                                 std::to_string(*options.generation) + ", now " +
                                 std::to_string(now) + ")");
  }
  const RoomDirectory rooms(door);
  std::vector<RoomNumber> deleted;
  for (int number : options.rooms) {
    const auto room = static_cast<RoomNumber>(number);
    if (!rooms.Exists(room)) return Refuse(context, "room " + std::to_string(room) + " does not exist");
    if (std::find(deleted.begin(), deleted.end(), room) == deleted.end()) deleted.push_back(room);
  }
  std::sort(deleted.begin(), deleted.end());
  std::string delSaid;
  std::string delFile;
  DeleteRequest request{.rooms = deleted,
                        .compact = options.compact,
                        .renumberingConfirmed = options.force,
                        .remove = {}};
  // One room goes through DEL, as the browser's D removes it, and what DEL
  // says of a room it cannot delete is passed on. Many rooms are removed
  // by their exact names, as DEL removes them (a read-only room stays,
  // found by the change and named), since each DEL lists the whole door to
  // match its name: 500 rooms of 30,000 would cost 500 listings.
  if (deleted.size() == 1)
    request.remove = [&](const std::string& spelling) {
      return DeleteWithDel(door, spelling, [&](std::string_view text) {
        if (delSaid.empty()) delFile = spelling;
        delSaid += text;
      });
    };
  RoomDeletion deletion = WithJobProgress(
      context, "steps", [&](ChangeProgress& progress) { return DeleteRoomChange(door, request, progress); });
  if (deletion.outcome.end == ChangeEnd::kFailed && !delSaid.empty())
    context.err << DiagnosticLine(delFile + ": DEL: " + FirstLineWords(delSaid)) << "\n";
  if (!deletion.outcome.done()) return ReportUnfinished(context, deletion.outcome);
  ReportDeleted(context, deleted, deletion.roomsRelinked);
  if (!deletion.compaction) return exit_status::kSuccess;
  if (!deletion.compaction->outcome.done())
    return ReportUnfinished(context, deletion.compaction->outcome);
  context.out << CompactionLine(*deletion.compaction) << "\n";
  return exit_status::kSuccess;
}

// The numbers of "-", added to the rooms named; a refusal's status when
// the input will not do.
std::optional<int> TakeInputRooms(const CliContext& context, DeleteOptions& options) {
  if (!options.fromInput) return std::nullopt;
  InputRooms input;
  try {
    input = ReadInputRooms(context.in);
  } catch (const UsageError& error) {
    return Refuse(context, "delete: standard input: " + std::string(error.what()));
  }
  if (input.rooms.empty()) return Refuse(context, "delete: standard input holds no room number");
  options.rooms.insert(options.rooms.end(), input.rooms.begin(), input.rooms.end());
  options.generation = input.generation;
  return std::nullopt;
}

}  // namespace

Command AddDeleteCommand(CLI::App& app) {
  auto options = std::make_shared<DeleteOptions>();
  CLI::App* command = app.add_subcommand(
      "delete", "Delete rooms and clear every link to them, in one change");
  command
      ->add_option_function<std::vector<std::string>>(
          "ROOM",
          [options](const std::vector<std::string>& words) {
            for (const std::string& word : words) {
              if (word == "-") {
                options->fromInput = true;
              } else {
                options->rooms.push_back(ReadNumberArgument(word, RoomArgument("ROOM")));
              }
            }
          },
          "The numbers of the rooms to delete; - reads more from standard input, one a word "
          "(as find -l prints them), to its end before the lock is taken")
      ->required();
  command->add_flag("--compact", options->compact, "Compact the rooms afterwards, once");
  command->add_flag("--force", options->force,
                    "Compact while a node is writing a page (renumbering may misdirect it)");
  command->footer(
      "Every room named is deleted in one change with one journal, as deleting them one by "
      "one from the highest down would leave the count. A room that does not exist, or a - "
      "whose input holds no number (or a word that is none), refuses the whole change "
      "(exit status 1, nothing changed), and so does a list whose \"# generation N\" line "
      "(find -l ends with it) is not the door's generation any more: rooms were removed, "
      "renumbered or replaced since the list was made.");
  // Standard input is read to its end before the door is opened.
  auto first = [options](const CliContext& context) { return TakeInputRooms(context, *options); };
  auto job = [options](const CliContext& context, const DoorDir& door) {
    return DeleteJob(context, door, *options);
  };
  return {command, job, first};
}

}  // namespace vak
