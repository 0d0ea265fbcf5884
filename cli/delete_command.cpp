// `vakedit delete ROOM [--compact] [--force]`: the room deleted as the
// browser's D deletes it (every link to it cleared, its file removed
// through DEL), then the rooms compacted when asked.
#include <cctype>

#include "changes/delete_change.h"
#include "changes/room_directory.h"
#include "cli/change_report.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"
#include "cli/number_argument.h"
#include "store/room_file.h"

namespace vak {

namespace {

// The first line an interpreter's command wrote, as words in a line.
std::string FirstLineWords(std::string_view said) {
  std::string words(said.substr(0, said.find_first_of("\r\n")));
  if (!words.empty())
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

struct DeleteOptions {
  int room = 0;
  bool compact = false;
  bool force = false;
};

int DeleteJob(const CliContext& context, const DoorDir& door, const DeleteOptions& options) {
  const RoomNumber room = static_cast<RoomNumber>(options.room);
  const std::string fileName = RoomFileName(room);
  const RoomDirectory rooms(door);
  if (!rooms.Exists(room)) {
    context.err << DiagnosticLine("room " + std::to_string(room) +
                                  " does not exist; nothing was changed")
                << "\n";
    return exit_status::kFound;
  }
  std::string delSaid;
  DeleteRequest request{.room = room,
                        .compact = options.compact,
                        .renumberingConfirmed = options.force,
                        .remove = [&](const std::string&) {
                          DeleteWithDel(door, fileName,
                                        [&](std::string_view text) { delSaid += text; });
                        }};
  RoomDeletion deletion = WithJobProgress(
      context, [&](ChangeProgress& progress) { return DeleteRoomChange(door, request, progress); });
  if (deletion.outcome.end == ChangeEnd::kFailed && !delSaid.empty())
    context.err << DiagnosticLine(rooms.Spelling(room) + ": DEL: " + FirstLineWords(delSaid))
                << "\n";
  if (!deletion.outcome.done()) return ReportUnfinished(context, deletion.outcome);
  context.out << "deleted room " << room << "; cleared the links to it in "
              << RoomCountWords(deletion.roomsRelinked) << "\n";
  if (!deletion.compaction) return exit_status::kSuccess;
  if (!deletion.compaction->outcome.done())
    return ReportUnfinished(context, deletion.compaction->outcome);
  context.out << CompactionLine(*deletion.compaction) << "\n";
  return exit_status::kSuccess;
}

}  // namespace

Command AddDeleteCommand(CLI::App& app) {
  auto options = std::make_shared<DeleteOptions>();
  CLI::App* command = app.add_subcommand("delete", "Delete a room and clear every link to it");
  AddNumberOption(*command, "ROOM", RoomArgument("ROOM"), [options](int room) { options->room = room; },
                  "The number of the room to delete")
      ->required();
  command->add_flag("--compact", options->compact, "Compact the rooms afterwards");
  command->add_flag("--force", options->force,
                    "Compact while a node is writing a page (renumbering may misdirect it)");
  auto job = [options](const CliContext& context, const DoorDir& door) {
    return DeleteJob(context, door, *options);
  };
  return {command, job};
}

}  // namespace vak
