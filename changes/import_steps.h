// The steps of an import that change the door directory, shared by the
// import itself and by the recovery of an interrupted one at start-up.
// Past the commit record every step goes forward only: each can be run
// again after a crash or a failure, and none undoes another.
#pragma once

#include <functional>

#include <string>

#include "changes/import_journal.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"

namespace vak {

// A step past the commit record that still failed when tried again. The
// words name the file and the reason ("RM9.VAK cannot be replaced:
// operation not permitted"); the code is the run-time error's.
class ImportStepFailed : public RunTimeError {
 public:
  ImportStepFailed(int code, std::string words) : RunTimeError(code), words_(std::move(words)) {}
  const std::string& words() const { return words_; }

 private:
  std::string words_;
};

// From the commit record to the end: each staged room is renamed over the
// current room of its spelling (a node reading it sees the old or the new
// file, never none), the count file gets the pack's count and its three
// old lines, the room files the pack does not hold go, then the staging
// folder and the journal. A step that fails is tried again a few times;
// then ImportStepFailed is thrown and the journal stays for the next start.
// Also finishes an import that an earlier version left in its backup or
// install phase, and removes the folder it moved the old rooms into.
// roomsMoved, when given, hears on the calling thread how many staged rooms
// are in place of how many.
using RoomsMoved = std::function<void(size_t done, size_t total)>;
void CompleteImport(const DoorDir& door, const ImportJournal& journal,
                    const RoomsMoved& roomsMoved = {});

// Undoes the stage phase: the staging folder, any folder PKUNZIP was still
// filling, and the journal go. No room was changed in that phase. Never
// throws; what cannot be removed stays behind, hidden from every pattern.
void AbandonStagedImport(const DoorDir& door);

}  // namespace vak
