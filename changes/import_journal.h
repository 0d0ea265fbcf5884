// The journal of a room pack import: a small file in the door directory,
// written (and synced) before the pack is unpacked and again, as the
// commit record, once the staged rooms are complete and checked, so that
// the next start of vakedit can undo an import cut short before the commit
// record or finish one cut short after it. Its name and the staging folder
// match no pattern the program deletes, moves or packs by, and the door's
// nodes never open them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"

namespace vak {

inline constexpr std::string_view kImportJournalName = "~VAKIMP.JNL";
// The pack's rooms, unpacked before any current room is touched.
inline constexpr std::string_view kImportStagingFolder = "~VAKIMP.NEW";
// Where earlier versions of vakedit moved the current rooms aside; an
// import they left unfinished is still completed, and this folder removed.
inline constexpr std::string_view kImportBackupFolder = "~VAKIMP.OLD";

enum class ImportPhase {
  kStage,    // the pack is being unpacked and checked; no room has changed yet
  kCommit,   // the staged rooms are complete: each is moved in, never back
  kDamaged,  // a commit record that cannot be read whole
  // Left by earlier versions: the current rooms were moving aside, or
  // were aside and the staged ones moving in.
  kBackUp,
  kInstall,
};

struct ImportJournal {
  ImportPhase phase = ImportPhase::kStage;
  std::string roomCount;                  // the pack's count, as decimal text
  std::array<std::string, 3> countLines;  // lines 2 to 4 of the count file, as read
  // The commit record's rooms: for each staged file, the spelling it takes
  // in the door (the current room's own, or the staged name for a room the
  // door lacks). The staged file is this name in capitals.
  std::vector<std::string> rooms;
};

// Replaces the journal (synced).
void WriteImportJournal(const DoorDir& door, const ImportJournal& journal);
// The journal, or nothing when there is none. A journal that cannot be
// understood comes back as the stage phase with no count, unless it says
// it was committed: then it is kDamaged, since rooms may have moved.
std::optional<ImportJournal> ReadImportJournal(const DoorDir& door);
// Removes the journal; guarded.
void RemoveImportJournal(const DoorDir& door);

}  // namespace vak
