#include "store/journal_steps.h"

#include <charconv>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/doorfs/calls_at_once.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"
#include "store/room_count.h"

namespace vak {

namespace {

// A failure that another try may not meet (a share that stopped answering
// for a moment, a disk that had a block free again) is tried twice more.
constexpr std::chrono::milliseconds kPauses[] = {std::chrono::milliseconds(50),
                                                 std::chrono::milliseconds(250)};

// A batch's replacements each wait for the disk: a few make a thread worth
// starting.
constexpr size_t kLeastReplacementsPerThread = 16;

constexpr int kEmptyRoomRereads = 5;
constexpr std::chrono::milliseconds kEmptyRoomPause(10);

// A restaging of step i, the k-th, is the staged file "N<i>.<k>" and its
// record "A<i>.<k>", which holds the step's line as it then stands.
constexpr char kRestagedFile = 'N';
constexpr char kRestagedRecord = 'A';

std::string RestagedLeaf(char kind, size_t index, unsigned restaging) {
  return kind + std::to_string(index) + "." + std::to_string(restaging);
}

// The step index and restaging of a record's leaf, or nothing.
std::optional<std::pair<size_t, unsigned>> RestagedRecordOf(std::string_view leaf) {
  if (leaf.size() < 4 || leaf[0] != kRestagedRecord) return std::nullopt;
  size_t index = 0;
  unsigned restaging = 0;
  const char* end = leaf.data() + leaf.size();
  auto [dot, error] = std::from_chars(leaf.data() + 1, end, index);
  if (error != std::errc() || dot == end || *dot != '.') return std::nullopt;
  auto [stop, error2] = std::from_chars(dot + 1, end, restaging);
  if (error2 != std::errc() || stop != end) return std::nullopt;
  return std::pair{index, restaging};
}

}  // namespace

JournalStopped::JournalStopped(const std::string& problem, std::string operation, DosCode code,
                               bool damaged)
    : std::runtime_error(problem),
      operation_(std::move(operation)),
      code_(code),
      damaged_(damaged) {}

std::string JournalStopped::Aftermath() const {
  return (damaged_ ? " does not match the door; its journal was left in "
                   : " stopped there; the next start of vakedit completes it from ") +
         std::string(kJournalFolder);
}

StepApplier::StepApplier(const DoorDir& door, const RemoveRoomFile& remove,
                         const JournalStepProbe& probe)
    : door_(door), remove_(remove), probe_(probe) {}

void StepApplier::LoadRestaged() {
  std::map<size_t, unsigned> latest;  // the latest whole record of each step
  door_.ForEachEntry(kJournalFolder, [&](std::string_view leaf) {
    std::optional<std::pair<size_t, unsigned>> record = RestagedRecordOf(leaf);
    if (!record) return;
    auto [index, restaging] = *record;
    unsigned& seen = restagings_[index];
    seen = std::max(seen, restaging);
    // A record cut short by a crash was never followed by its rename.
    std::string bytes;
    ReadExactFile(door_, JournalPath(leaf), bytes);
    std::optional<JournalStep> step;
    if (bytes.ends_with("\r\n")) step = ParseStepLine(bytes.substr(0, bytes.size() - 2));
    if (!step || step->kind != StepKind::kReplace || latest[index] > restaging) return;
    latest[index] = restaging;
    restaged_[index] = *step;
  });
}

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

std::optional<StepApplier::Failure> StepApplier::RetriedFailure(const Attempt& attempt) const {
  for (size_t tried = 0;; ++tried) {
    std::optional<Failure> failure = attempt();
    if (!failure || failure->damaged || tried == std::size(kPauses)) return failure;
    std::this_thread::sleep_for(kPauses[tried]);
  }
}

void StepApplier::Retried(const Attempt& attempt) {
  if (std::optional<Failure> failure = RetriedFailure(attempt)) Stop(*failure);
}

void StepApplier::Stop(const Failure& failure) const {
  throw JournalStopped(failure.problem, operation_, failure.code, failure.damaged);
}

void StepApplier::ApplyBatch(const std::vector<std::pair<JournalStep, size_t>>& steps) {
  std::vector<const std::pair<JournalStep, size_t>*> replacements;
  for (const auto& step : steps)
    if (step.first.kind == StepKind::kReplace) replacements.push_back(&step);
  if (ThreadsForCalls(replacements.size(), kLeastReplacementsPerThread) == 1) {
    for (const auto& [step, index] : steps) Apply(step, index);
    return;
  }
  // The probe hears of them in order, all before they are made.
  if (probe_)
    for (const auto* replacement : replacements) probe_(replacement->second);
  // Renamed over their rooms a few at once: each waits for the disk to
  // free the old room's blocks, and the waits overlap.
  std::optional<Failure> failure = MakeCallsAtOnce<Failure>(
      replacements.size(), [&](size_t i) -> std::optional<Failure> {
        // Named apart: a lambda may not capture a structured binding
        // under every compiler the fuzzers build with.
        const JournalStep& step = replacements[i]->first;
        const size_t index = replacements[i]->second;
        return RetriedFailure([&] { return TryReplaceAlone(step, index); });
      },
      kLeastReplacementsPerThread);
  if (failure) Stop(*failure);
  for (const auto& [step, index] : steps)
    if (step.kind != StepKind::kReplace) Apply(step, index);
}

std::optional<StepApplier::Failure> StepApplier::TryReplaceAlone(const JournalStep& step,
                                                                 size_t index) {
  const std::string failing = FailingStep(step);
  try {
    ReplaceTry tried = TryReplaceOnce(step, index, failing);
    if (!tried.renamedBefore) return tried.failure;
    // A try that renamed the file and still failed (a share may say so):
    // the room must hold the staged bytes, as no move has taken it yet.
    return CheckHolds(*tried.renamedBefore, tried.renamedBefore->to);
  } catch (const RunTimeError& error) {
    return Failure{failing + ": " + ErrorReason(error), error.dosCode()};
  }
}

std::optional<StepApplier::Failure> StepApplier::TryStep(const JournalStep& step, size_t index) {
  const std::string failing = FailingStep(step);
  try {
    if (probe_) probe_(index);
    switch (step.kind) {
      case StepKind::kReplace:
        return TryReplace(step, index, failing);
      case StepKind::kMove:
        return TryMove(step, failing);
      case StepKind::kRemove:
        applied_.removals.push_back({step.from, TryRemoveStep(step)});
        return std::nullopt;
      case StepKind::kCount:
        ApplyCount(step);
        return std::nullopt;
    }
  } catch (const RunTimeError& error) {
    return Failure{failing + ": " + ErrorReason(error), error.dosCode()};
  }
  return std::nullopt;
}

DosCode StepApplier::TryRemoveStep(const JournalStep& step) const {
  if (remove_) return ExactEntryExists(door_, step.from) ? remove_(step.from) : DosCode();
  // As DEL: a read-only room stays, and a missing one was deleted.
  DosCode code = TryRemoveExact(door_, step.from);
  return code == DosCode(dos::kFileNotFound) ? DosCode() : code;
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

JournalStep StepApplier::Current(const JournalStep& step, size_t index) const {
  std::lock_guard<std::mutex> hold(restagedLock_);
  auto restaged = restaged_.find(index);
  return restaged == restaged_.end() ? step : restaged->second;
}

JournalStep StepApplier::Restage(const JournalStep& step, size_t index,
                                 std::string_view roomBytes) {
  std::optional<std::string> relinked = RelinkedBytes(roomBytes, relink_);
  // A room that needs no change now is put back as it stands, so that the
  // step ends the same way whichever start completes it.
  std::string_view bytes = relinked ? std::string_view(*relinked) : roomBytes;
  unsigned restaging = 0;
  {
    std::lock_guard<std::mutex> hold(restagedLock_);
    restaging = ++restagings_[index];
  }
  JournalStep next = step;
  next.from = RestagedLeaf(kRestagedFile, index, restaging);
  next.size = bytes.size();
  next.checksum = StagedChecksum(bytes);
  next.readSize = roomBytes.size();
  next.readChecksum = StagedChecksum(roomBytes);
  const std::string staged = JournalPath(next.from);
  RemoveExactFile(door_, staged);  // left by a try a crash cut short
  {
    ExactNewFile file(door_, staged);
    file.Write(bytes);
    if (std::optional<mode_t> mode = ExactFileMode(door_, step.to)) file.SetMode(*mode);
    // On the disk before its record: a record kept by a power loss that
    // lost these bytes would have the next start rename an empty file
    // over the room.
    file.Sync();
    file.Close();
  }
  // The record is on the disk before the rename, so a later start finds
  // the room holding these bytes and counts the step done: relinked
  // twice, a renumbered room's links would move twice.
  ExactNewFile record(door_, JournalPath(RestagedLeaf(kRestagedRecord, index, restaging)));
  record.Write(StepLine(next) + "\r\n");
  record.Sync();
  record.Close();
  SyncExactDirectory(door_, std::string(kJournalFolder));
  std::lock_guard<std::mutex> hold(restagedLock_);
  restaged_[index] = next;
  return next;
}

StepApplier::ReplaceTry StepApplier::TryReplaceOnce(const JournalStep& manifestStep,
                                                    size_t index, const std::string& failing) {
  JournalStep step = Current(manifestStep, index);
  std::string bytes;
  // A node may have rewritten the room since it was read, a new page's
  // link in it: the staged copy would take that link away again. A room
  // unlike the one read whose staged file is gone holds the staged bytes.
  if (step.readSize && ReadRoomIfThere(step.to, *step.readSize == 0, bytes) &&
      (bytes.size() != *step.readSize || StagedChecksum(bytes) != step.readChecksum) &&
      ExactEntryExists(door_, JournalPath(step.from))) {
    step = Restage(step, index, bytes);
  } else if (checkStaged_) {
    if (std::optional<Failure> failure = CheckStaged(step)) return {failure, std::nullopt};
  }
  Errno err = TryRenameExactReplacing(door_, JournalPath(step.from), step.to);
  if (err == Errno(ENOENT)) return {std::nullopt, step};
  if (err) return {Failure{failing + ": " + ReasonText(err), DosCodeOf(err)}, std::nullopt};
  return {};
}

std::optional<StepApplier::Failure> StepApplier::TryReplace(const JournalStep& manifestStep,
                                                            size_t index,
                                                            const std::string& failing) {
  ReplaceTry tried = TryReplaceOnce(manifestStep, index, failing);
  if (tried.renamedBefore) {
    // Renamed before: its bytes are looked for once the next step has left
    // them where they stay.
    madeBefore_ = tried.renamedBefore;
    madeAt_ = tried.renamedBefore->to;
  }
  return tried.failure;
}

std::optional<StepApplier::Failure> StepApplier::TryMove(const JournalStep& step,
                                                         const std::string& failing) const {
  Errno err;
  MoveResult moved = MoveExactNoReplace(door_, step.from, step.to, err);
  if (moved == MoveResult::kFailed)
    return Failure{failing + ": " + ReasonText(err), DosCodeOf(err)};
  if (moved == MoveResult::kSourceMissing && !ExactEntryExists(door_, step.to))
    return Failure{"neither " + step.from + " nor " + step.to + " is there",
                   DosCode(dos::kFileNotFound), true};
  return std::nullopt;
}

bool StepApplier::ReadRoomIfThere(const std::string& spelling, bool wasEmpty,
                                  std::string& bytes) const {
  try {
    ReadExactFile(door_, spelling, bytes);
    // A node rewrites a room in place, truncated and then written whole:
    // a room found empty that was not is most likely caught between the two.
    for (int again = 0; bytes.empty() && !wasEmpty && again < kEmptyRoomRereads; ++again) {
      std::this_thread::sleep_for(kEmptyRoomPause);
      ReadExactFile(door_, spelling, bytes);
    }
    return true;
  } catch (const RunTimeError& error) {
    // A room that is gone takes the staged file, as it always did.
    if (error.code() == dos::kFileNotFound) return false;
    throw;
  }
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

std::optional<StepApplier::Failure> StepApplier::CheckHolds(const JournalStep& step,
                                                            const std::string& at) const {
  std::string bytes;
  // Never opened unless it is a plain file, so a FIFO cannot block it.
  if (ExactPlainFileMode(door_, at)) {
    try {
      ReadExactFile(door_, at, bytes);
    } catch (const RunTimeError& error) {
      return Failure{at + " cannot be read: " + ErrorReason(error), error.dosCode()};
    }
    if (HoldsStagedText(step, bytes)) return std::nullopt;
  }
  return Failure{JournalPath(step.from) + " is gone, and " + at + " does not hold its new text",
                 DosCode(dos::kFileNotFound), true};
}

std::optional<StepApplier::Failure> StepApplier::CheckStaged(const JournalStep& step) const {
  const std::string staged = JournalPath(step.from);
  std::string bytes;
  try {
    ReadExactFile(door_, staged, bytes);
  } catch (const RunTimeError& error) {
    if (error.code() == dos::kFileNotFound) return std::nullopt;
    throw;
  }
  if (HoldsStagedText(step, bytes)) return std::nullopt;
  return Failure{staged + " does not hold the new text of " + step.to, DosCode(dos::kReadFault),
                 true};
}

void StepApplier::CheckMadeBeforeRetried() {
  Retried([&] { return CheckHolds(*madeBefore_, madeAt_); });
  madeBefore_.reset();
}

}  // namespace vak
