#include "store/journal_steps.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"
#include "store/room_count.h"

namespace vak {

namespace {

// A failure that another try may not meet (a share that stopped answering
// for a moment, a disk that had a block free again) is tried twice more.
constexpr std::chrono::milliseconds kPauses[] = {std::chrono::milliseconds(50),
                                                 std::chrono::milliseconds(250)};

}  // namespace

JournalStopped::JournalStopped(const std::string& problem, std::string operation, int code,
                               bool damaged)
    : std::runtime_error(problem), operation_(std::move(operation)), code_(code), damaged_(damaged) {}

std::string JournalStopped::Aftermath() const {
  return (damaged_ ? " does not match the door; its journal was left in "
                   : " stopped there; the next start of vakedit completes it from ") +
         std::string(kJournalFolder);
}

StepApplier::StepApplier(const DoorDir& door, const RemoveRoomFile& remove,
                         const JournalStepProbe& probe)
    : door_(door), remove_(remove), probe_(probe) {}

void StepApplier::Apply(const JournalStep& step, size_t index) {
  // Compaction moves a rewritten room with the very next step.
  bool movesMadeBefore = madeBefore_ && step.kind == StepKind::kMove && step.from == madeAt_;
  if (madeBefore_ && !movesMadeBefore) CheckMadeBeforeRetried();
  Retried([&] { return TryStep(step, index); });
  if (movesMadeBefore) {
    madeAt_ = step.to;
    CheckMadeBeforeRetried();
  }
}

AppliedChanges StepApplier::Finish() {
  if (madeBefore_) CheckMadeBeforeRetried();
  return applied_;
}

void StepApplier::Retried(const Attempt& attempt) {
  for (size_t tried = 0;; ++tried) {
    std::optional<Failure> failure = attempt();
    if (!failure) return;
    if (failure->damaged || tried == std::size(kPauses))
      throw JournalStopped(failure->problem, operation_, failure->code, failure->damaged);
    std::this_thread::sleep_for(kPauses[tried]);
  }
}

std::optional<StepApplier::Failure> StepApplier::TryStep(const JournalStep& step, size_t index) {
  const std::string failing = FailingStep(step);
  try {
    if (probe_) probe_(index);
    switch (step.kind) {
      case StepKind::kReplace:
        return TryReplace(step, failing);
      case StepKind::kMove:
        return TryMove(step, failing);
      case StepKind::kRemove:
        if (remove_) {
          if (ExactEntryExists(door_, step.from)) remove_(step.from);
        } else {
          // As DEL: a read-only room stays, and a missing one was deleted.
          (void)TryRemoveExact(door_, step.from);
        }
        return std::nullopt;
      case StepKind::kCount:
        ApplyCount(step);
        return std::nullopt;
    }
  } catch (const RunTimeError& error) {
    return Failure{failing + ": " + ErrorReason(error), error.code()};
  }
  return std::nullopt;
}

std::string StepApplier::FailingStep(const JournalStep& step) const {
  switch (step.kind) {
    case StepKind::kReplace:
      return step.to + " cannot be replaced";
    case StepKind::kMove:
      return step.from + " cannot be moved to " + step.to;
    case StepKind::kRemove:
      return step.from + " cannot be removed";
    case StepKind::kCount:
      return door_.SpellingForWrite(kRoomCountFileName) + " cannot be rewritten";
  }
  return {};
}

std::optional<StepApplier::Failure> StepApplier::TryReplace(const JournalStep& step,
                                                            const std::string& failing) {
  int err = TryRenameExactReplacing(door_, JournalPath(step.from), step.to);
  if (err == ENOENT) {
    // Renamed before: its bytes are looked for once the next step has left
    // them where they stay.
    madeBefore_ = step;
    madeAt_ = step.to;
    return std::nullopt;
  }
  if (err) return Failure{failing + ": " + ReasonText(err), DosCodeFromErrno(err)};
  return std::nullopt;
}

std::optional<StepApplier::Failure> StepApplier::TryMove(const JournalStep& step,
                                                         const std::string& failing) const {
  int err = 0;
  MoveResult moved = MoveExactNoReplace(door_, step.from, step.to, err);
  if (moved == MoveResult::kFailed)
    return Failure{failing + ": " + ReasonText(err), DosCodeFromErrno(err)};
  if (moved == MoveResult::kSourceMissing && !ExactEntryExists(door_, step.to))
    return Failure{"neither " + step.from + " nor " + step.to + " is there", dos::kFileNotFound,
                   true};
  return std::nullopt;
}

void StepApplier::ApplyCount(const JournalStep& step) {
  RoomCountFile count = ReadRoomCount(door_);
  applied_.countRead = true;
  if (count.roomCount == step.expectedCount) {
    count.roomCount = step.newCount;
    WriteRoomCount(door_, count);
    applied_.countWritten = true;
  }
  applied_.count = count;
}

std::optional<StepApplier::Failure> StepApplier::CheckMadeBefore() const {
  std::string bytes;
  // Never opened unless it is a plain file, so a FIFO cannot block it.
  if (ExactPlainFileMode(door_, madeAt_)) {
    try {
      ReadExactFile(door_, madeAt_, bytes);
    } catch (const RunTimeError& error) {
      return Failure{madeAt_ + " cannot be read: " + ErrorReason(error), error.code()};
    }
    if (bytes.size() == madeBefore_->size && StagedChecksum(bytes) == madeBefore_->checksum)
      return std::nullopt;
  }
  return Failure{JournalPath(madeBefore_->from) + " is gone, and " + madeAt_ +
                     " does not hold its new text",
                 dos::kFileNotFound, true};
}

void StepApplier::CheckMadeBeforeRetried() {
  Retried([&] { return CheckMadeBefore(); });
  madeBefore_.reset();
}

}  // namespace vak
