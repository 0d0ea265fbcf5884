// The steps of a committed journal applied one by one, as the operation
// that wrote it and the next start both do: each step is tried again after
// a failure, and a replacement found made before must have left its staged
// bytes in its room, or the journal is taken for damaged.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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
  // Applies the step, or throws JournalStopped.
  void Apply(const JournalStep& step, size_t index);
  // After the last step: what the count step did.
  AppliedChanges Finish();

 private:
  struct Failure {
    std::string problem;  // which file and why
    int code = 0;         // the DOS code
    bool damaged = false;
  };
  using Attempt = std::function<std::optional<Failure>()>;

  void Retried(const Attempt& attempt);
  std::optional<Failure> TryStep(const JournalStep& step, size_t index);
  // What a failure of the step means, before its reason.
  std::string FailingStep(const JournalStep& step) const;
  std::optional<Failure> TryReplace(const JournalStep& step, size_t index,
                                    const std::string& failing);
  // The step as it stands after its latest restaging.
  JournalStep Current(const JournalStep& step, size_t index) const;
  // The room's bytes relinked afresh, staged and journalled before the
  // rename puts them in its place; gives the step that renames them.
  JournalStep Restage(const JournalStep& step, size_t index, std::string_view roomBytes);
  std::optional<Failure> TryMove(const JournalStep& step, const std::string& failing) const;
  // False when the room file is not there; throws RunTimeError when it
  // cannot be read.
  bool ReadRoomIfThere(const std::string& spelling, std::string& bytes) const;
  // Throws RunTimeError when the count file cannot be read or written.
  void ApplyCount(const JournalStep& step);
  std::optional<Failure> CheckMadeBefore() const;
  void CheckMadeBeforeRetried();

  const DoorDir& door_;
  const RemoveRoomFile& remove_;
  const JournalStepProbe& probe_;
  std::string operation_;
  Relink relink_;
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
