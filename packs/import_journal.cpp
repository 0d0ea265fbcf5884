// The journal's lines: a mark, the phase, the pack's count, and the three
// lines of the count file the import writes back.
#include "packs/import_journal.h"

#include "platform/doorfs/files.h"
#include "text/text_file.h"

namespace vak {

namespace {

constexpr std::string_view kJournalMark = "VAKEDIT ROOM PACK IMPORT";

std::string_view PhaseWord(ImportPhase phase) {
  switch (phase) {
    case ImportPhase::kStage:
      return "STAGE";
    case ImportPhase::kBackUp:
      return "BACKUP";
    case ImportPhase::kInstall:
      return "INSTALL";
  }
  return "STAGE";
}

}  // namespace

// ReadImportJournal takes these lines back by position, so the order must change in both places
// together.
void WriteImportJournal(const DoorDir& door, const ImportJournal& journal) {
  AtomicFile file(door, kImportJournalName, Durability::kSynced);
  file.WriteLine(kJournalMark);
  file.WriteLine(PhaseWord(journal.phase));
  file.WriteLine(journal.roomCount);
  for (const std::string& line : journal.countLines) file.WriteLine(line);
  file.Commit();
}

std::optional<ImportJournal> ReadImportJournal(const DoorDir& door) {
  if (!door.FileExists(kImportJournalName)) return std::nullopt;
  TextFileReader reader(door, kImportJournalName);
  ImportJournal journal;
  // A file without the mark still gives a journal, not nullopt: the caller learns that the file
  // exists, and gets the phase in which no room has changed.
  if (reader.ReadWholeLine() != kJournalMark) return journal;
  std::string phase = reader.ReadWholeLine();
  journal.roomCount = reader.ReadWholeLine();
  for (std::string& line : journal.countLines) line = reader.ReadWholeLine();
  // The later phases need a count to write back, so a journal without one loses its phase: INSTALL
  // followed by an empty line comes back as kStage.
  if (journal.roomCount.empty()) phase.clear();
  if (phase == PhaseWord(ImportPhase::kBackUp)) {
    journal.phase = ImportPhase::kBackUp;
  } else if (phase == PhaseWord(ImportPhase::kInstall)) {
    journal.phase = ImportPhase::kInstall;
  } else {
    // STAGE lands here along with unknown words, so a count written with that phase is dropped on
    // reading.
    journal = ImportJournal{};
  }
  return journal;
}

void RemoveImportJournal(const DoorDir& door) {
  door.Remove(kImportJournalName);
}

}  // namespace vak
