// What a change of the door (a deletion, a compaction, an export, an
// import) reports while it works and how it ends, so that the screens and
// the command line run one and the same change: the screens ask their
// questions and show the outcome, the command line takes the answers from
// its options and prints it. A file operation that fails is not an
// outcome: it throws RunTimeError (or JournalStopped past a commit), as
// every guarded operation does.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vak {

// How far a long change has got. Every call is optional; the default does
// nothing, so a caller that shows no progress passes NoProgress().
class ChangeProgress {
 public:
  virtual ~ChangeProgress() = default;
  // done of total units of work (rooms, for the changes of the rooms).
  virtual void Step(size_t /*done*/, size_t /*total*/) {}
  // A number without a room was passed over (compaction marks each).
  virtual void Gap() {}
  // Runs the steps past a commit record, which must go on to their end
  // once begun: the screens hold Ctrl-Break back for them.
  virtual void PastCommit(const std::function<void()>& steps) { steps(); }
  // Before each attempt at a step of a committed journal. Only tests look:
  // they stop the change there, as a kill would, or fail that attempt.
  virtual void BeforeJournalStep(size_t /*step*/) {}
};

// A progress that shows nothing.
ChangeProgress& NoProgress();

// The progress of one part of a longer job, told to the job's own: the
// units of the parts before it are added to its count and its total, and
// those of the parts to come to its total, so one bar counts the whole job
// and does not stand at its end when the first part does.
class JobPartProgress : public ChangeProgress {
 public:
  JobPartProgress(ChangeProgress& shown, size_t before, size_t after)
      : shown_(shown), before_(before), after_(after) {}
  void Step(size_t done, size_t total) override {
    total_ = total;
    shown_.Step(before_ + done, before_ + total + after_);
  }
  void Gap() override { shown_.Gap(); }
  void PastCommit(const std::function<void()>& steps) override { shown_.PastCommit(steps); }
  void BeforeJournalStep(size_t step) override { shown_.BeforeJournalStep(step); }
  // The units of the job up to the end of this part, as last counted: the
  // next part's before.
  size_t Through() const { return before_ + total_; }

 private:
  ChangeProgress& shown_;
  const size_t before_;
  const size_t after_;
  size_t total_ = 0;
};

enum class ChangeEnd {
  kDone,
  kRefused,  // nothing was changed; the refusal says which file stops it and why
  kFailed,   // a tool the change runs could not do its work; nothing was lost
};

// Why the door's files cannot take a change whole, found before anything
// changed: the file that stops it and what of it does ("is read-only").
// Each face words it for itself (a screen's line has blanks around it, the
// command line's has "vakedit: " before it); Sentence() is what both say.
enum class RefusalKind {
  kReadOnly,           // a room or the count file without write permission
  kNotPlainFile,       // a link, a folder or a device where a room should be
  kSameRoomTwice,      // two spellings of one room or data file
  kUnfinishedChange,   // a journal that a start of vakedit has to complete
  kChangedWhileRead,   // a node rewrote the room while the change read it
  kNoPackName,         // a typed pack name no pack file can bear
  kNoSuchPack,         // no pack of that name in the door's PACK folder
  kCountOutOfRange,    // a pack's room count no browser could open by
  kLinkedRoom,         // a room that is a symbolic link, kept out of a pack
  kNotPackable,        // room files that no pack could hold
  kNodeWriting,        // renumbering, unconfirmed, while a node writes a page
};

struct Refusal {
  RefusalKind kind;
  std::string file;    // as spelled on disk; empty when reason names its subject
  std::string reason;  // what follows the file's name ("is read-only")
  // What the sysop is told did not happen.
  std::string consequence = "nothing was changed";

  // "RM9.VAK is read-only; nothing was changed", as the command line says
  // it after "vakedit: ". A reason that names its subject itself starts
  // as it goes on in the middle of a line ("cannot export: ...").
  std::string Statement() const;
  // "RM9.VAK is read-only; nothing was changed.": the statement as a
  // sentence of its own, a leading word capitalised.
  std::string Sentence() const;
};

// Why a change that had begun could not do all of its work: a tool it ran
// failed on a file, and what the door was left with is whole. Told in the
// same parts as a refusal; every failure names its file first, as spelled.
enum class FailureKind {
  kRoomNotRemoved,   // a deleted room's file stayed; every link to it is cleared
  kPackNotWritten,   // the archiver could not write the pack; no pack was written
  kPackNotUnpacked,  // the archiver could not unpack the pack; no room was touched
};

struct ChangeFailure {
  FailureKind kind;
  std::string file;         // as spelled on disk ("RM5.VAK", "PACK\SPRING.PAK")
  std::string reason;       // what follows the file's name ("could not be deleted")
  std::string consequence;  // what the door was left with ("every link to it was cleared")

  // "RM5.VAK could not be deleted; every link to it was cleared", as the
  // command line says it after "vakedit: ". The screens show the tool's
  // own lines instead (DEL's, or the archivers' failure message).
  std::string Statement() const;
};

struct ChangeOutcome {
  ChangeEnd end = ChangeEnd::kDone;
  // Refused only because another node is writing a page and renumbering
  // was not confirmed.
  bool claimHeld = false;
  // Why a refused change was refused, and what a failed one could not do,
  // for each face to word for itself: a refused outcome always has its
  // refusal, a failed one its failure.
  std::optional<Refusal> refusal = std::nullopt;
  std::optional<ChangeFailure> failure = std::nullopt;

  bool done() const { return end == ChangeEnd::kDone; }
};

// What renumbering would do to a node writing a page: its commit would
// link whatever room then bears its parent's number.
inline constexpr std::string_view kRenumberingMayMisdirect =
    "a node is writing a page; renumbering may misdirect it";

// A refusal as the outcome of a change.
ChangeOutcome RefusedOutcome(const Refusal& refusal);
// A failure as the outcome of a change.
ChangeOutcome FailedOutcome(const ChangeFailure& failure);
// The refusal of a renumbering that was not confirmed while a node writes.
ChangeOutcome ClaimHeldOutcome();

}  // namespace vak
