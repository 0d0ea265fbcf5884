// A change to many room files that a crash cannot leave half made. The
// operation first stages every new room in full in the journal and lists
// every step in its manifest (phase 1: nothing outside the journal folder
// changes); Commit makes the manifest and its marker durable and only then
// applies the steps (phase 2). Memory stays small: staged rooms go to disk
// at once and the manifest is streamed to its file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/change_outcome.h"
#include "store/journal.h"
#include "store/room_relink.h"

namespace vak {

class ExactNewFile;

// A change the door's files could not take whole, found before anything
// outside the journal changed; what() is the refusal's sentence.
class ChangeRefused : public std::runtime_error {
 public:
  ChangeRefused(RefusalKind kind, std::string file, std::string reason);
  const Refusal& refusal() const { return refusal_; }

 private:
  Refusal refusal_;
};

class ChangeSet {
 public:
  // Starts the journal of a change that relinks the rooms it stages so.
  // Refuses when one exists already: an unfinished change that a start of
  // vakedit has to complete first.
  ChangeSet(const DoorDir& door, std::string_view operation, Relink relink = {});
  // Before Commit, removes the journal: nothing else was touched.
  ~ChangeSet();
  ChangeSet(const ChangeSet&) = delete;
  ChangeSet& operator=(const ChangeSet&) = delete;

  const Relink& relink() const { return relink_; }

  // Stages the new bytes of a room file that keeps its name (its spelling
  // on disk and permission bits as read), made by the relink from the
  // bytes read: a room that holds other bytes by the time of its rename is
  // relinked again from those. A read-only room refuses the change, as DOS
  // refuses to create over it.
  void Replace(const std::string& spelling, mode_t mode, std::string_view bytes,
               const RoomMark& asRead);
  // Replace in two halves, for rooms read on several threads: Stage writes
  // the staged file under a leaf named by key (unique in the change, such
  // as the room's number) and may be called from several threads at once;
  // AddStaged then lists its step, in the order the steps are to be
  // applied. A change stages by Replace or by Stage, never by both.
  JournalStep Stage(size_t key, const std::string& spelling, mode_t mode, std::string_view bytes,
                    const RoomMark& asRead) const;
  void AddStaged(const JournalStep& step);
  // Renames a room file to a name that is free.
  void Move(const std::string& from, const std::string& to);
  // Deletes a room file.
  void Remove(const std::string& spelling);
  // Rewrites the count file as the last step, when it still holds the
  // count expected; its carried values are taken as found then.
  void SetRoomCount(int16_t expected, int16_t newCount);

  // Raises the change generation, makes the journal durable, applies
  // every step in order and removes the journal. The deletions go through remove when given. A step that
  // cannot be applied throws JournalStopped and leaves the journal for the
  // next start, which completes it.
  AppliedChanges Commit(const RemoveRoomFile& remove = {}, const JournalStepProbe& probe = {});

  // The steps staged so far, the count file's included.
  size_t StepCount() const { return steps_ + (countStep_ ? 1 : 0); }

 private:
  void AddStep(const JournalStep& step);
  void FlushManifest();
  JournalStep StageAs(const std::string& leaf, const std::string& spelling, mode_t mode,
                      std::string_view bytes, const RoomMark& asRead) const;

  const DoorDir& door_;
  const Relink relink_;
  std::unique_ptr<ExactNewFile> manifest_;
  std::string pending_;  // manifest lines not yet handed to the file
  size_t staged_ = 0;
  size_t steps_ = 0;
  std::optional<JournalStep> countStep_;
  bool committed_ = false;
};

// The progress of a change as a whole: one unit a room read and one a
// journal step applied, so that a bar never stands at its end while the
// journal is still to be applied. While the rooms are read, the total
// counts the steps staged so far and stepsAfterRooms, those the change is
// sure to stage once its rooms are read (a room it deletes): only work
// known, so the total never falls back as the rooms come in.
class WholeChangeProgress : public ChangeProgress {
 public:
  WholeChangeProgress(ChangeProgress& shown, const ChangeSet& changes, size_t stepsAfterRooms = 0)
      : shown_(shown), changes_(changes), stepsAfterRooms_(stepsAfterRooms) {}
  // done of total rooms read; told before the steps after them are staged.
  void Step(size_t done, size_t total) override;
  void Gap() override { shown_.Gap(); }
  void PastCommit(const std::function<void()>& steps) override { shown_.PastCommit(steps); }
  void BeforeJournalStep(size_t step) override;
  // The probe for Commit: each step counted, and the shown progress's
  // probe called.
  JournalStepProbe Probe();
  // After Commit: the whole of the work done.
  void Finished();

 private:
  ChangeProgress& shown_;
  const ChangeSet& changes_;
  const size_t stepsAfterRooms_;
  size_t rooms_ = 0;
  // The steps begun so far, each counted once: renames made side by side
  // are heard of out of order, and a bar must not run back.
  std::vector<bool> heard_;
  size_t begun_ = 0;
};

}  // namespace vak
