// The steps of a committed journal applied one by one, as the operation
// that wrote it and the next start both do: each step is tried again after
// a failure, and a replacement found made before must have left its staged
// bytes in its room, or the journal is taken for damaged.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/doorfs/door_dir.h"
#include "store/journal.h"

namespace vak {

class StepApplier {
 public:
  StepApplier(const DoorDir& door, const RemoveRoomFile& remove, const JournalStepProbe& probe);

  // The operation's name for JournalStopped, from the manifest.
  void SetOperation(std::string operation) { operation_ = std::move(operation); }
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
  std::optional<Failure> TryReplace(const JournalStep& step, const std::string& failing);
  std::optional<Failure> TryMove(const JournalStep& step, const std::string& failing) const;
  // Throws RunTimeError when the count file cannot be read or written.
  void ApplyCount(const JournalStep& step);
  std::optional<Failure> CheckMadeBefore() const;
  void CheckMadeBeforeRetried();

  const DoorDir& door_;
  const RemoveRoomFile& remove_;
  const JournalStepProbe& probe_;
  std::string operation_;
  AppliedChanges applied_;
  // A replacement whose staged file was gone, and where its bytes must be.
  std::optional<JournalStep> madeBefore_;
  std::string madeAt_;
};

}  // namespace vak
