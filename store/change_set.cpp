// Phase 1 of a journalled change (staging and the manifest) and the commit
// that starts phase 2.
#include "store/change_set.h"

#include <utility>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"
#include "platform/doorfs/folder_ops.h"
#include "store/change_generation.h"
#include "store/journal_steps.h"

namespace vak {

namespace {

constexpr size_t kManifestFlushSize = 16 * 1024;

// A name that would break a manifest line cannot be journalled.
void RequirePlainName(const std::string& name) {
  if (name.find_first_of("\t\r\n\x1a") != std::string::npos) throw RunTimeError(dos::kAccessDenied);
}

}  // namespace

ChangeRefused::ChangeRefused(RefusalKind kind, std::string file, std::string reason)
    : std::runtime_error(Refusal{kind, file, reason}.Sentence()),
      refusal_{kind, std::move(file), std::move(reason)} {}

ChangeSet::ChangeSet(const DoorDir& door, std::string_view operation, Relink relink)
    : door_(door), relink_(std::move(relink)) {
  if (ExactEntryExists(door, std::string(kJournalFolder)))
    throw ChangeRefused(RefusalKind::kUnfinishedChange, std::string(kJournalFolder),
                        "holds an unfinished change of the rooms");
  MakeExactDirectory(door, std::string(kJournalFolder));
  try {
    manifest_ = std::make_unique<ExactNewFile>(door, JournalPath(kJournalManifest));
    std::string name(operation);
    RequirePlainName(name);
    pending_ = "VAKJRNL 2\r\nOP\t" + name + "\r\n" + RelinkManifestLines(relink_);
  } catch (...) {
    manifest_.reset();
    RemoveJournal(door);
    throw;
  }
}

ChangeSet::~ChangeSet() {
  if (committed_) return;  // what is left is for the next start to complete
  try {
    manifest_.reset();
    RemoveJournal(door_);
  } catch (...) {
    // The next start rolls the journal back: it has no commit marker.
  }
}

void ChangeSet::AddStep(const JournalStep& step) {
  RequirePlainName(step.from);
  RequirePlainName(step.to);
  ++steps_;
  pending_ += StepLine(step);
  pending_ += "\r\n";
  if (pending_.size() >= kManifestFlushSize) FlushManifest();
}

void ChangeSet::FlushManifest() {
  manifest_->Write(pending_);
  pending_.clear();
}

void ChangeSet::Replace(const std::string& spelling, mode_t mode, std::string_view bytes,
                        const RoomMark& asRead) {
  AddStaged(StageAs("R" + std::to_string(++staged_), spelling, mode, bytes, asRead));
}

JournalStep ChangeSet::Stage(size_t key, const std::string& spelling, mode_t mode,
                             std::string_view bytes, const RoomMark& asRead) const {
  return StageAs("S" + std::to_string(key), spelling, mode, bytes, asRead);
}

JournalStep ChangeSet::StageAs(const std::string& leaf, const std::string& spelling, mode_t mode,
                               std::string_view bytes, const RoomMark& asRead) const {
  if (IsReadOnlyPermissions(mode)) throw ChangeRefused(RefusalKind::kReadOnly, spelling, "is read-only");
  ExactNewFile staged(door_, JournalPath(leaf));
  staged.Write(bytes);
  staged.SetMode(mode);
  staged.Close();
  JournalStep step{StepKind::kReplace, leaf, spelling};
  step.size = bytes.size();
  step.checksum = StagedChecksum(bytes);
  step.readSize = asRead.size;
  step.readChecksum = asRead.checksum;
  return step;
}

void ChangeSet::AddStaged(const JournalStep& step) {
  AddStep(step);
}

void ChangeSet::Move(const std::string& from, const std::string& to) {
  AddStep({StepKind::kMove, from, to});
}

void ChangeSet::Remove(const std::string& spelling) {
  AddStep({StepKind::kRemove, spelling, {}});
}

void ChangeSet::SetRoomCount(int16_t expected, int16_t newCount) {
  countStep_ = JournalStep{StepKind::kCount, {}, {}, expected, newCount};
}

void WholeChangeProgress::Step(size_t done, size_t total) {
  rooms_ = total;
  shown_.Step(done, total + changes_.StepCount() + stepsAfterRooms_);
}

void WholeChangeProgress::BeforeJournalStep(size_t step) {
  shown_.BeforeJournalStep(step);
  if (step >= heard_.size()) heard_.resize(step + 1, false);
  // A step tried again is not counted again.
  if (!heard_[step]) {
    heard_[step] = true;
    ++begun_;
  }
  shown_.Step(rooms_ + begun_ - 1, rooms_ + changes_.StepCount());
}

JournalStepProbe WholeChangeProgress::Probe() {
  return [this](size_t step) { BeforeJournalStep(step); };
}

void WholeChangeProgress::Finished() {
  const size_t all = rooms_ + changes_.StepCount();
  shown_.Step(all, all);
}

AppliedChanges ChangeSet::Commit(const RemoveRoomFile& remove, const JournalStepProbe& probe) {
  if (countStep_) AddStep(*std::exchange(countStep_, std::nullopt));
  pending_ += "END\r\n";
  FlushManifest();
  // Before the commit marker: a generation that cannot be written stops
  // the change with nothing changed, as any file of the journal would.
  RaiseChangeGeneration(door_);
  // Every staged room and the manifest go to the disk before the marker
  // exists: a marker kept by a power loss that lost a staged room's bytes
  // would have the next start rename an empty file over a caller's room.
  // One sync of the door's file system covers them all; a sync of each
  // staged file would wait on the disk once a room.
  manifest_->Close();
  manifest_.reset();
  SyncDoorFiles(door_);
  // The marker is on the disk, by its folder's sync, before any step.
  ExactNewFile marker(door_, JournalPath(kJournalCommit));
  marker.Close();
  SyncExactDirectory(door_, std::string(kJournalFolder));
  SyncExactDirectory(door_, "");
  committed_ = true;
  AppliedChanges applied = ApplyJournalSteps(door_, remove, probe, false);
  FinishJournal(door_);
  return applied;
}

}  // namespace vak
