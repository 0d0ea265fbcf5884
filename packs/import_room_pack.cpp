// The import screen and the order of its effects: confirm, name, find the
// pack, ask when another node is writing a page, unpack into the staging
// folder, read the pack's count and the count file's lines, and only then
// swap the room sets under the journal.
#include "packs/import_room_pack.h"

#include "console/own_message.h"
#include "console/pc_colours.h"
#include "packs/export_room_pack.h"
#include "packs/import_journal.h"
#include "packs/import_steps.h"
#include "packs/pack_name.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/folder_ops.h"
#include "screens/renumber_question.h"
#include "screens/run_command.h"
#include "screens/yes_no.h"
#include "store/node_table.h"
#include "store/room_count.h"
#include "store/room_file.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

void ShowPackNotFound(Console& console) {
  console.SetTextColour(kRed);
  console.WriteLineEnd();
  console.WriteText(" PACK FILE NOT FOUND! ");
  console.WriteLineEnd();
  console.WriteLineEnd();
  console.SetTextColour(kLightBlue);
  console.ReadKeyCode();
}

std::string StagedPath(std::string_view name) {
  return std::string(kImportStagingFolder) + "\\" + std::string(name);
}

// The count file's first number (not used, but a count file that is not
// one stops the import here) and its next three lines, carried as text.
std::array<std::string, 3> ReadCountLines(const DoorDir& door) {
  TextFileReader reader(door, kRoomCountFileName);
  reader.ReadFileInteger();
  reader.SkipLine();
  std::array<std::string, 3> lines;
  for (std::string& line : lines) line = reader.ReadFileLine();
  return lines;
}

// DOS would refuse to delete these, and the import would then fail half
// way; it is refused before anything changes.
void RefuseReadOnlyFiles(const DoorDir& door) {
  if (door.IsReadOnly(kRoomCountFileName) || AnyFileReadOnly(door, "", kRoomFilePattern))
    StopWithError(dos::kAccessDenied);
}

// Unpacks the pack into the staging folder and reads what the swap needs.
// Nothing when PKUNZIP could not unpack it; the program stops (and the
// staging goes) when the pack has no count or the count file is missing.
std::optional<ImportJournal> StagePack(Session& session, const std::string& pack) {
  const DoorDir& door = session.door;
  TryRemoveFolderTree(door, kImportStagingFolder);
  ImportJournal journal;
  WriteImportJournal(door, journal);
  try {
    int started = RunCommand(session, "\\COMMAND.COM",
                             " /C PKUNZIP " + pack + " " + std::string(kImportStagingFolder));
    if (started != 0 || !door.IsDirectory(kImportStagingFolder)) {
      AbandonStagedImport(door);
      return std::nullopt;
    }
    TextFileReader info(door, StagedPath(kPackInfoFileName));
    journal.roomCount = FormatInteger(info.ReadFileInteger());
    info.Close();
    journal.countLines = ReadCountLines(door);
    RefuseReadOnlyFiles(door);
    SyncDoorFiles(door);
    journal.phase = ImportPhase::kBackUp;
    WriteImportJournal(door, journal);
  } catch (...) {
    AbandonStagedImport(door);
    throw;
  }
  return journal;
}

}  // namespace

AfterImport ImportRoomPack(Session& session) {
  Console& console = session.console;
  console.ClearScreen();
  console.SetTextColour(kLightBlue);
  console.PlaceCursor(5, 5);
  console.WriteText("Are you sure? You current rooms will be erased! : ");
  if (!IsYes(console.ReadKeyCode())) return AfterImport::kMainMenu;
  console.PlaceCursor(5, 7);
  console.WriteText("Enter Room Pack Name (exclude file extension): ");
  std::string name = console.ReadTextLine();
  if (!IsValidPackName(name)) {
    ShowInvalidPackName(console);
    return AfterImport::kPackMenu;
  }
  std::string pack = PackPath(name);
  if (!session.door.FileExists(pack)) {
    ShowPackNotFound(console);
    return AfterImport::kPackMenu;
  }
  if (!MayRenumberRooms(session, LineStart::kAtLineStart)) return AfterImport::kPackMenu;
  std::optional<ImportJournal> staged = StagePack(session, pack);
  if (!staged) {
    ShowArchiverFailure(console);
    return AfterImport::kPackMenu;
  }
  // A Ctrl-Break from here on takes effect once the rooms are swapped.
  console.WithBreakHeld([&] { CompleteImport(session.door, *staged); });
  return AfterImport::kPackMenu;
}

std::optional<std::string> RecoverInterruptedImport(Session& session) {
  std::optional<ImportJournal> journal = ReadImportJournal(session.door);
  if (!journal) return std::nullopt;
  if (journal->phase == ImportPhase::kStage) {
    AbandonStagedImport(session.door);
    return " The interrupted room pack import was rolled back; no room was changed.";
  }
  session.console.WithBreakHeld([&] { CompleteImport(session.door, *journal); });
  return " The interrupted room pack import was completed.";
}

}  // namespace vak
