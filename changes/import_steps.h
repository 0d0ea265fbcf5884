// The steps of an import that change the door directory, shared by the
// import itself and by the recovery of an interrupted one at start-up.
// Past the commit record every step goes forward only: each can be run
// again after a crash or a failure, and none undoes another.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "changes/import_journal.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"

namespace vak {

// Which run of the steps past the commit record a failure stopped: the
// import the sysop asked for (which first completes one another copy left
// unfinished), or the completing of an interrupted import before anything
// else works in the door, at start-up or before a command. The sysop is
// told which: the first stops what he just asked for, the second stops
// him before he gets to it.
enum class ImportRun { kImport, kCompletion };

// A step past the commit record that still failed when tried again: the
// file it failed on, as spelled on disk ("RM9.VAK"), what failed and why
// ("cannot be replaced: operation not permitted"), the DOS code the
// program ends with, and the run it stopped. Each face words it from
// these; the journal stays for the next start.
class ImportStepFailed : public RunTimeError {
 public:
  ImportStepFailed(ImportRun run, DosCode code, std::string stepFile, std::string reason)
      : RunTimeError(code), run_(run), stepFile_(std::move(stepFile)), reason_(std::move(reason)) {}
  ImportRun run() const { return run_; }
  const std::string& stepFile() const { return stepFile_; }
  const std::string& reason() const { return reason_; }
  // "RM9.VAK cannot be replaced: operation not permitted", as both faces
  // say it within their line.
  std::string Statement() const { return stepFile_ + " " + reason_; }

 private:
  ImportRun run_;
  std::string stepFile_;
  std::string reason_;
};

// From the commit record to the end: each staged room is renamed over the
// current room of its spelling (a node reading it sees the old or the new
// file, never none), the count file gets the pack's count and its three
// old lines, the room files the pack does not hold go, then the staging
// folder and the journal. A step that fails is tried again a few times;
// then ImportStepFailed is thrown, naming run, and the journal stays for
// the next start.
// Also finishes an import that an earlier version left in its backup or
// install phase, and removes the folder it moved the old rooms into.
// roomsMoved, when given, hears on the calling thread how many of the
// journal's rooms are in place of how many, those an earlier try or run
// moved in counted from the start.
using RoomsMoved = std::function<void(size_t done, size_t total)>;
void CompleteImport(const DoorDir& door, const ImportJournal& journal, ImportRun run,
                    const RoomsMoved& roomsMoved = {});

// Undoes the stage phase: the staging folder, any folder PKUNZIP was still
// filling, and the journal go. No room was changed in that phase. Never
// throws; what cannot be removed stays behind, hidden from every pattern.
void AbandonStagedImport(const DoorDir& door);

}  // namespace vak
