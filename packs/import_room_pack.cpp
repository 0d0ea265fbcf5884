// The import screen and the order of its effects: confirm, name, find the
// pack, ask when another node is writing a page, unpack into the staging
// folder, read the pack's count and the count file's lines, check the
// door, write the commit record, and only then move the pack's rooms in.
#include "packs/import_room_pack.h"

#include "console/own_message.h"
#include "console/pc_colours.h"
#include "packs/export_room_pack.h"
#include "packs/import_journal.h"
#include "packs/import_plan.h"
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

// How far the import got before anything of the door changed.
struct Staged {
  std::optional<ImportJournal> journal;  // committed; nothing when it stopped
  std::string refusal;                   // why it stopped, when the door stops it
};

// Unpacks the pack into the staging folder, reads what the import needs,
// checks the door and writes the commit record. No journal when PKUNZIP
// could not unpack the pack or the door refuses the import; the program
// stops (and the staging goes) when the pack has no count or the count
// file is missing.
Staged StagePack(Session& session, const std::string& pack) {
  const DoorDir& door = session.door;
  TryRemoveFolderTree(door, kImportStagingFolder);
  ImportJournal journal;
  WriteImportJournal(door, journal);
  try {
    int started = RunCommand(session, "\\COMMAND.COM",
                             " /C PKUNZIP " + pack + " " + std::string(kImportStagingFolder));
    if (started != 0 || !door.IsDirectory(kImportStagingFolder)) {
      AbandonStagedImport(door);
      return {};
    }
    TextFileReader info(door, StagedPath(kPackInfoFileName));
    journal.roomCount = FormatInteger(info.ReadFileInteger());
    info.Close();
    journal.countLines = ReadCountLines(door);
    ImportPlan plan = PlanImport(door);
    if (!plan.refusal.empty()) {
      AbandonStagedImport(door);
      return {std::nullopt, plan.refusal};
    }
    journal.rooms = std::move(plan.rooms);
    SyncDoorFiles(door);
    journal.phase = ImportPhase::kCommit;
    WriteImportJournal(door, journal);
  } catch (...) {
    AbandonStagedImport(door);
    throw;
  }
  return {journal, ""};
}

// An import another copy of vakedit committed and left unfinished is
// completed before a new one may take its staging folder and journal.
void CompletePendingImport(const DoorDir& door) {
  std::optional<ImportJournal> pending = ReadImportJournal(door);
  if (pending && pending->phase != ImportPhase::kStage && pending->phase != ImportPhase::kDamaged)
    CompleteImport(door, *pending);
}

// The words of a step that could not be done, then the run-time error:
// the journal stays, and the next start completes the import.
[[noreturn]] void StopImport(Console& console, const std::string& lead,
                             const ImportStepFailed& failure) {
  if (console.screen().CursorColumn() != 1) console.WriteLineEnd();
  WriteOwnMessage(console, lead + failure.words() + ".");
  console.WriteLineEnd();
  throw RunTimeError(failure.code());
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
  try {
    CompletePendingImport(session.door);
    Staged staged = StagePack(session, pack);
    if (!staged.refusal.empty()) {
      ShowRefusal(console, staged.refusal);
    } else if (!staged.journal) {
      ShowArchiverFailure(console);
    } else {
      // A Ctrl-Break from here on takes effect once the rooms are in.
      console.WithBreakHeld([&] { CompleteImport(session.door, *staged.journal); });
    }
  } catch (const ImportStepFailed& failure) {
    StopImport(console, " The room pack import stopped: ", failure);
  }
  return AfterImport::kPackMenu;
}

std::optional<std::string> RecoverInterruptedImport(Session& session) {
  const DoorDir& door = session.door;
  std::optional<ImportJournal> journal = ReadImportJournal(door);
  if (!journal) return std::nullopt;
  switch (journal->phase) {
    case ImportPhase::kStage:
      AbandonStagedImport(door);
      return " The interrupted room pack import was rolled back; no room was changed.";
    case ImportPhase::kDamaged:
      StopImport(
          session.console, " The interrupted room pack import cannot be completed: ",
          ImportStepFailed(dos::kGeneralFailure, std::string(kImportJournalName) + " is damaged"));
    default:
      break;
  }
  try {
    session.console.WithBreakHeld([&] { CompleteImport(door, *journal); });
  } catch (const ImportStepFailed& failure) {
    StopImport(session.console, " The interrupted room pack import cannot be completed: ", failure);
  }
  return " The interrupted room pack import was completed.";
}

}  // namespace vak
