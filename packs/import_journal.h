// The journal of a room pack import: a small file in the door directory,
// written (and synced) before each phase of the import changes anything,
// so that the next start of vakedit can finish or undo an import that a
// crash cut short. Its name and the import's two folders match no pattern
// the program deletes, moves or packs by, and the door's nodes never open
// them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"

namespace vak {

inline constexpr std::string_view kImportJournalName = "~VAKIMP.JNL";
// The pack's rooms, unpacked before any current room is touched.
inline constexpr std::string_view kImportStagingFolder = "~VAKIMP.NEW";
// The current rooms, moved aside until the pack's rooms are in place.
inline constexpr std::string_view kImportBackupFolder = "~VAKIMP.OLD";

enum class ImportPhase {
  kStage,    // the pack is being unpacked; no room has changed yet
  kBackUp,   // the staged rooms are complete; the current ones move aside
  kInstall,  // the current rooms are aside; the staged ones move in
};

struct ImportJournal {
  ImportPhase phase = ImportPhase::kStage;
  std::string roomCount;                  // the pack's count, as decimal text
  std::array<std::string, 3> countLines;  // lines 2 to 4 of the count file, as read
};

// Replaces the journal (synced).
void WriteImportJournal(const DoorDir& door, const ImportJournal& journal);
// The journal, or nothing when there is none; a journal that cannot be
// understood comes back as the stage phase with no count.
std::optional<ImportJournal> ReadImportJournal(const DoorDir& door);
// Removes the journal; guarded.
void RemoveImportJournal(const DoorDir& door);

}  // namespace vak
