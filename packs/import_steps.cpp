// Moving the room set aside and in, writing the count file, and clearing
// the import's folders and journal.
#include "packs/import_steps.h"

#include <string>
#include <vector>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/folder_ops.h"
#include "store/room_count.h"
#include "store/room_file.h"

namespace vak {

namespace {

void MakeFolder(const DoorDir& door, std::string_view folder) {
  if (door.IsDirectory(folder)) return;
  if (int code = door.TryMakeDirectory(folder))
    throw RunTimeError(code, folder, "cannot create", errno);
}

void MoveCurrentRoomsAside(const DoorDir& door) {
  MakeFolder(door, kImportBackupFolder);
  MoveFilesToFolder(door, "", FilesInFolder(door, "", kRoomFilePattern), kImportBackupFolder,
                    OnExisting::kReplace);
}

// A room file a node wrote since the current rooms moved aside is one of
// the set being replaced: the pack's room of that name takes its place.
void MoveStagedRoomsIn(const DoorDir& door) {
  if (!door.IsDirectory(kImportStagingFolder)) return;  // moved in and removed already
  MoveFilesToFolder(door, kImportStagingFolder, FilesInFolder(door, kImportStagingFolder), "",
                    OnExisting::kReplace);
}

void WriteImportedCount(const DoorDir& door, const ImportJournal& journal) {
  AtomicFile file(door, kRoomCountFileName, Durability::kSynced);
  file.WriteLine(journal.roomCount);
  for (const std::string& line : journal.countLines) file.WriteLine(line);
  file.Commit();
}

void RemoveFolder(const DoorDir& door, std::string_view folder) {
  if (int code = TryRemoveFolderTree(door, folder)) throw RunTimeError(code);
}

}  // namespace

void CompleteImport(const DoorDir& door, ImportJournal journal) {
  if (journal.phase == ImportPhase::kBackUp) {
    MoveCurrentRoomsAside(door);
    SyncDoorFiles(door);
    journal.phase = ImportPhase::kInstall;
    WriteImportJournal(door, journal);
  }
  MoveStagedRoomsIn(door);
  WriteImportedCount(door, journal);
  RemoveFolder(door, kImportBackupFolder);
  RemoveFolder(door, kImportStagingFolder);
  RemoveImportJournal(door);
}

void AbandonStagedImport(const DoorDir& door) {
  TryRemoveFolderTree(door, kImportStagingFolder);
  std::vector<std::string> unfinished;
  door.ForEachEntry("", [&](std::string_view name) {
    if (IsTemporaryName(name) && door.IsDirectory(name)) unfinished.emplace_back(name);
  });
  for (const std::string& folder : unfinished) TryRemoveFolderTree(door, folder);
  door.TryRemove(kImportJournalName);
}

}  // namespace vak
