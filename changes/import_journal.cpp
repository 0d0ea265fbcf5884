// The journal's lines: a mark, the phase, the pack's count, the three
// lines of the count file the import writes back, and in the commit record
// the rooms' spellings, then an end line that shows the record is whole.
#include "changes/import_journal.h"

#include "platform/doorfs/files.h"
#include "text/text_file.h"

namespace vak {

namespace {

constexpr std::string_view kJournalMark = "VAKEDIT ROOM PACK IMPORT";
constexpr std::string_view kEndLine = "END";

std::string_view PhaseWord(ImportPhase phase) {
  switch (phase) {
    case ImportPhase::kCommit:
      return "COMMIT";
    case ImportPhase::kBackUp:
      return "BACKUP";
    case ImportPhase::kInstall:
      return "INSTALL";
    case ImportPhase::kStage:
    case ImportPhase::kDamaged:
      break;
  }
  return "STAGE";
}

// The room lines up to the end line; false when the file ends first.
bool ReadRooms(TextFileReader& reader, std::vector<std::string>& rooms) {
  while (!reader.AtEnd()) {
    std::string line = reader.ReadWholeLine();
    if (line == kEndLine) return true;
    rooms.push_back(std::move(line));
  }
  return false;
}

}  // namespace

void WriteImportJournal(const DoorDir& door, const ImportJournal& journal) {
  AtomicFile file(door, kImportJournalName, Durability::kSynced);
  file.WriteLine(kJournalMark);
  file.WriteLine(PhaseWord(journal.phase));
  file.WriteLine(journal.roomCount);
  for (const std::string& line : journal.countLines) file.WriteLine(line);
  if (journal.phase == ImportPhase::kCommit) {
    for (const std::string& room : journal.rooms) file.WriteLine(room);
    file.WriteLine(kEndLine);
  }
  file.Commit();
}

std::optional<ImportJournal> ReadImportJournal(const DoorDir& door) {
  if (!door.FileExists(kImportJournalName)) return std::nullopt;
  TextFileReader reader(door, kImportJournalName);
  ImportJournal journal;
  if (reader.ReadWholeLine() != kJournalMark) return journal;
  std::string phase = reader.ReadWholeLine();
  journal.roomCount = reader.ReadWholeLine();
  for (std::string& line : journal.countLines) line = reader.ReadWholeLine();
  if (phase == PhaseWord(ImportPhase::kCommit)) {
    bool whole = ReadRooms(reader, journal.rooms) && !journal.roomCount.empty();
    journal.phase = whole ? ImportPhase::kCommit : ImportPhase::kDamaged;
    return journal;
  }
  if (journal.roomCount.empty()) phase.clear();
  if (phase == PhaseWord(ImportPhase::kBackUp)) {
    journal.phase = ImportPhase::kBackUp;
  } else if (phase == PhaseWord(ImportPhase::kInstall)) {
    journal.phase = ImportPhase::kInstall;
  } else {
    journal = ImportJournal{};
  }
  return journal;
}

void RemoveImportJournal(const DoorDir& door) {
  door.Remove(kImportJournalName);
}

}  // namespace vak
