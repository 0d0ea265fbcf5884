// The steps of a committed journal applied one by one, as the operation
// that wrote it and the next start both do: each step is tried again after
// a failure, and a replacement found made before must have left its staged
// bytes in its room, or the journal is taken for damaged.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/journal.h"

namespace vak {

class StepApplier {
 public:
  StepApplier(const DoorDir& door, const RemoveRoomFile& remove, const JournalStepProbe& probe);

  // The operation's name for JournalStopped, from the manifest.
  void SetOperation(std::string operation) { operation_ = std::move(operation); }
  // What the change does to links, for a room found changed since it was
  // read.
  void SetRelink(Relink relink) { relink_ = std::move(relink); }
  // Takes in the rooms restaged by an earlier try at the journal.
  void LoadRestaged();
  // Has each staged file read before its rename, and the journal taken
  // for damaged unless it holds the bytes the journal records, so that a
  // staged file a power loss cut short (a disk that lied about a sync, a
  // journal of an older vakedit) never takes a caller's room. The run
  // that staged the files reads them back from memory: it skips this.
  void CheckStagedFiles() { checkStaged_ = true; }
  // Applies the step, or throws JournalStopped.
  void Apply(const JournalStep& step, size_t index);
  // Applies consecutive steps of a journal no earlier try touched: when
  // they replace enough rooms to be worth threads, the replacements first,
  // a few at once (the probe hears of each before any is made), then the
  // others in order; else one by one. Right for every change journalled
  // here, none of which replaces a room after a step that moves into its
  // name or removes it.
  void ApplyBatch(const std::vector<std::pair<JournalStep, size_t>>& steps);
  // After the last step: what the count step did.
  AppliedChanges Finish();

 private:
  struct Failure {
    std::string problem;  // which file and why
    DosCode code;
    bool damaged = false;
  };
  using Attempt = std::function<std::optional<Failure>()>;
  // One try at a replacement: its failure, or the step whose staged file
  // was found gone (renamed by an earlier try).
  struct ReplaceTry {
    std::optional<Failure> failure;
    std::optional<JournalStep> renamedBefore;
  };

  // The attempt's failure once retries are spent, or nothing.
  std::optional<Failure> RetriedFailure(const Attempt& attempt) const;
  void Retried(const Attempt& attempt);
  [[noreturn]] void Stop(const Failure& failure) const;
  std::optional<Failure> TryStep(const JournalStep& step, size_t index);
  // What a failure of the step means, before its reason.
  std::string FailingStep(const JournalStep& step) const;
  std::optional<Failure> TryReplace(const JournalStep& step, size_t index,
                                    const std::string& failing);
  ReplaceTry TryReplaceOnce(const JournalStep& step, size_t index, const std::string& failing);
  // A replacement on a thread of its own; throws nothing.
  std::optional<Failure> TryReplaceAlone(const JournalStep& step, size_t index);
  // The step as it stands after its latest restaging.
  JournalStep Current(const JournalStep& step, size_t index) const;
  // The room's bytes relinked afresh, staged and journalled before the
  // rename puts them in its place; gives the step that renames them.
  JournalStep Restage(const JournalStep& step, size_t index, std::string_view roomBytes);
  std::optional<Failure> TryMove(const JournalStep& step, const std::string& failing) const;
  // Why the room file of a removal step stays, or no code when it is gone.
  DosCode TryRemoveStep(const JournalStep& step) const;
  // False when the room file is not there; throws RunTimeError when it
  // cannot be read. wasEmpty: the room was empty when the change read it.
  bool ReadRoomIfThere(const std::string& spelling, bool wasEmpty, std::string& bytes) const;
  // Throws RunTimeError when the count file cannot be read or written.
  void ApplyCount(const JournalStep& step);
  // Nothing when the room at holds the staged bytes of step.
  std::optional<Failure> CheckHolds(const JournalStep& step, const std::string& at) const;
  // Nothing when the staged file of step holds the bytes the journal
  // records, or is gone (renamed before); throws RunTimeError when it
  // cannot be read.
  std::optional<Failure> CheckStaged(const JournalStep& step) const;
  void CheckMadeBeforeRetried();

  const DoorDir& door_;
  const RemoveRoomFile& remove_;
  const JournalStepProbe& probe_;
  std::string operation_;
  Relink relink_;
  bool checkStaged_ = false;
  mutable std::mutex restagedLock_;  // replacements run on several threads
  std::map<size_t, JournalStep> restaged_;  // the latest restaging of a step, by index
  std::map<size_t, unsigned> restagings_;   // how many restagings a step's files name
  AppliedChanges applied_;
  // A replacement whose staged file was gone, and where its bytes must be.
  std::optional<JournalStep> madeBefore_;
  std::string madeAt_;
};

// ApplyJournal, for the run that wrote the journal too: only a journal
// resumed after a crash can hold rooms restaged before.
AppliedChanges ApplyJournalSteps(const DoorDir& door, const RemoveRoomFile& remove,
                                 const JournalStepProbe& probe, bool resumed);

}  // namespace vak
