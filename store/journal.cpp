// The journal's manifest lines, and finishing and recovering a journal.
#include "store/journal.h"

#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"
#include "store/change_generation.h"
#include "store/journal_steps.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

constexpr std::string_view kManifestHeader = "VAKJRNL 2";
// A manifest without the relink and the rooms as read: its rooms are
// replaced as staged.
constexpr std::string_view kOlderManifestHeader = "VAKJRNL 1";
constexpr std::string_view kOperationKey = "OP\t";
constexpr std::string_view kManifestEnd = "END";
constexpr std::string_view kUnnamedOperation = "change of the rooms";
// Steps held at once while a fresh journal is applied: enough to keep the
// threads busy, little memory.
constexpr size_t kStepsInBatch = 128;

// Gives at least one field even for an empty line, so callers may look at fields[0] unchecked. A
// trailing tab gives an empty last field: "REMOVE" and a tab split into two fields, the second
// empty.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The defaults describe a missing manifest. An early return leaves complete false but keeps an
// operation name already read, so a damaged journal can still be reported by name.
struct ManifestSummary {
  bool exists = false;
  bool complete = false;  // the header, steps that all parse, and the end line
  std::string operation;
};

// Checks the whole manifest without applying anything, so that recovery knows every line is usable
// before it touches a room.
ManifestSummary ReadManifestSummary(const DoorDir& door) {
  ManifestSummary summary;
  std::string path = JournalPath(kJournalManifest);
  if (!ExactEntryExists(door, path)) return summary;
  summary.exists = true;
  TextFileReader reader(OpenExactForReading(door, path));
  if (reader.AtEnd()) return summary;
  if (std::string header = reader.ReadWholeLine();
      header != kManifestHeader && header != kOlderManifestHeader)
    return summary;
  // Filled just for the check and then dropped: ParseRelinkLine needs the gaps seen so far to
  // judge whether the next one is in order.
  Relink relink;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadWholeLine();
    if (line == kManifestEnd) {
      // An end line with more text after it does not count as complete; it has to be the last line
      // of the file.
      summary.complete = reader.AtEnd();
      return summary;
    }
    if (line.starts_with(kOperationKey)) {
      summary.operation = line.substr(kOperationKey.size());
    } else if (!ParseStepLine(line) && !ParseRelinkLine(line, relink)) {
      return summary;
    }
  }
  return summary;
}

// Why a committed journal's manifest cannot be applied.
std::string ManifestProblem(const ManifestSummary& manifest) {
  std::string path = JournalPath(kJournalManifest);
  return manifest.exists ? path + " is incomplete" : path + " is missing";
}

bool FolderHasEntries(const DoorDir& door) {
  bool any = false;
  door.ForEachEntry(kJournalFolder, [&](std::string_view) { any = true; });
  return any;
}

// An unsigned number of a manifest field, in the given base, the whole
// field and nothing else.
std::optional<uint64_t> ParseField(std::string_view field, int base) {
  uint64_t value = 0;
  const char* end = field.data() + field.size();
  auto [stop, error] = std::from_chars(field.data(), end, value, base);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 with stop short
  // of the end; comparing the two refuses it. A value past 64 bits fails through error.
  if (field.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string HexField(uint64_t value) {
  // Sixteen hex digits and the terminating null. The zero padding keeps the field the same width
  // for every checksum.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string OperationName(const ManifestSummary& summary) {
  return summary.operation.empty() ? std::string(kUnnamedOperation) : summary.operation;
}

}  // namespace

std::string JournalPath(std::string_view leaf) {
  return std::string(kJournalFolder) + "/" + std::string(leaf);
}

uint64_t StagedChecksum(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    // Without the cast a char above 0x7f could be sign-extended and change the upper bits too,
    // making the result depend on the platform's char. The sums are stored in manifests, so a
    // change to this arithmetic would make journals already on disk fail to match.
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

RoomMark MarkOf(std::string_view bytes) {
  return {bytes.size(), StagedChecksum(bytes)};
}

bool HoldsStagedText(const JournalStep& step, std::string_view bytes) {
  // The size is compared first, so bytes of another length are turned down without being hashed.
  return bytes.size() == step.size && StagedChecksum(bytes) == step.checksum;
}

// Writes the line without its CR LF, in the form ParseStepLine reads back; the two must change
// together. A replacement has five fields, or seven when the size and checksum of the room as read
// are known. Names go in unescaped, so a tab in one would shift the fields after it.
std::string StepLine(const JournalStep& step) {
  switch (step.kind) {
    case StepKind::kReplace:
      return "REPLACE\t" + step.from + "\t" + step.to + "\t" + std::to_string(step.size) + "\t" +
             HexField(step.checksum) +
             (step.readSize ? "\t" + std::to_string(*step.readSize) + "\t" + HexField(step.readChecksum)
                            : std::string());
    case StepKind::kMove:
      return "MOVE\t" + step.from + "\t" + step.to;
    case StepKind::kRemove:
      return "REMOVE\t" + step.from;
    case StepKind::kCount:
      return "COUNT\t" + FormatInteger(step.expectedCount) + "\t" + FormatInteger(step.newCount);
  }
  return {};
}

std::optional<JournalStep> ParseStepLine(std::string_view line) {
  std::vector<std::string_view> fields = SplitFields(line);
  JournalStep step;
  auto named = [](std::string_view name) { return !name.empty(); };
  // Five fields are a replacement without the mark of the room as read, which leaves readSize
  // empty; seven carry it. Six match no branch and the line is refused.
  if (fields[0] == "REPLACE" && (fields.size() == 5 || fields.size() == 7) && named(fields[1]) &&
      named(fields[2])) {
    std::optional<uint64_t> size = ParseField(fields[3], 10);
    std::optional<uint64_t> checksum = ParseField(fields[4], 16);
    if (!size || !checksum) return std::nullopt;
    step.kind = StepKind::kReplace;
    step.size = *size;
    step.checksum = *checksum;
    if (fields.size() == 7) {
      step.readSize = ParseField(fields[5], 10);
      std::optional<uint64_t> readChecksum = ParseField(fields[6], 16);
      if (!step.readSize || !readChecksum) return std::nullopt;
      step.readChecksum = *readChecksum;
    }
  } else if (fields[0] == "MOVE" && fields.size() == 3 && named(fields[1]) && named(fields[2])) {
    step.kind = StepKind::kMove;
  } else if (fields[0] == "REMOVE" && fields.size() == 2 && named(fields[1])) {
    step.kind = StepKind::kRemove;
  } else if (fields[0] == "COUNT" && fields.size() == 3) {
    std::optional<int16_t> expected = ParseIntegerWord(fields[1]);
    std::optional<int16_t> next = ParseIntegerWord(fields[2]);
    if (!expected || !next) return std::nullopt;
    step.kind = StepKind::kCount;
    step.expectedCount = *expected;
    step.newCount = *next;
    // Returns early because the fields of a count step are numbers, which the lines below would
    // store as file names.
    return step;
  } else {
    return std::nullopt;
  }
  step.from = std::string(fields[1]);
  // A removal has no second name, so its to stays empty.
  if (fields.size() >= 3) step.to = std::string(fields[2]);
  return step;
}

// Gaps must be in strictly ascending order, or ParseRelinkLine refuses them when the manifest is
// read back. A renumberUpTo of 0 means no renumbering and writes no line.
std::string RelinkManifestLines(const Relink& relink) {
  std::string lines;
  for (RoomNumber room : relink.cleared) lines += "CLEAR\t" + FormatInteger(room) + "\r\n";
  if (relink.renumberUpTo > 0) lines += "RENUMBER\t" + FormatInteger(relink.renumberUpTo) + "\r\n";
  for (RoomNumber gap : relink.gaps) lines += "GAP\t" + FormatInteger(gap) + "\r\n";
  return lines;
}

bool ParseRelinkLine(std::string_view line, Relink& relink) {
  std::vector<std::string_view> fields = SplitFields(line);
  if (fields.size() != 2) return false;
  std::optional<int16_t> number = ParseIntegerWord(fields[1]);
  // Room numbers start at 1, so 0 and negative numbers make the line invalid, as does anything
  // that is no 16-bit integer.
  if (!number || *number < 1) return false;
  if (fields[0] == "CLEAR") {
    relink.cleared.push_back(*number);
  } else if (fields[0] == "RENUMBER") {
    // A later RENUMBER line replaces an earlier one, whereas CLEAR and GAP lines add up. After a
    // gap of 3 a gap of 7 is taken, but another 3 is refused.
    relink.renumberUpTo = *number;
  } else if (fields[0] == "GAP" && (relink.gaps.empty() || relink.gaps.back() < *number)) {
    relink.gaps.push_back(*number);
  } else {
    return false;
  }
  return true;
}

AppliedChanges ApplyJournal(const DoorDir& door, const RemoveRoomFile& remove,
                            const JournalStepProbe& probe) {
  return ApplyJournalSteps(door, remove, probe, true);
}

// Reads the manifest once from top to bottom and hands its steps to the applier. It does not check
// that the manifest is complete: RecoverJournal does that beforehand, and Commit has just written
// the file itself.
AppliedChanges ApplyJournalSteps(const DoorDir& door, const RemoveRoomFile& remove,
                                 const JournalStepProbe& probe, bool resumed) {
  TextFileReader reader(OpenExactForReading(door, JournalPath(kJournalManifest)));
  StepApplier applier(door, remove, probe);
  applier.SetOperation(std::string(kUnnamedOperation));
  // A resumed journal may have some of its steps behind it, so the applier takes stock of the
  // restaged and staged files before the first step is applied.
  if (resumed) {
    applier.LoadRestaged();
    applier.CheckStagedFiles();
  }
  Relink relink;
  size_t index = 0;
  // A journal resumed is applied one step at a time in manifest order.
  const bool inBatches = !resumed;
  std::vector<std::pair<JournalStep, size_t>> batch;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadWholeLine();
    if (line == kManifestEnd) break;
    if (line.starts_with(kOperationKey)) applier.SetOperation(line.substr(kOperationKey.size()));
    std::optional<JournalStep> step = ParseStepLine(line);
    if (!step) {
      ParseRelinkLine(line, relink);
      continue;
    }
    // The relink lines come before the first step.
    if (index == 0) applier.SetRelink(relink);
    if (!inBatches) {
      applier.Apply(*step, index++);
      continue;
    }
    // The index is the step's place in the whole manifest, not in its batch, so the numbering runs
    // on from one batch to the next.
    batch.emplace_back(std::move(*step), index++);
    if (batch.size() == kStepsInBatch) {
      applier.ApplyBatch(batch);
      batch.clear();
    }
  }
  // Applies what the loop left over: 300 steps go as 128, 128 and these last 44.
  applier.ApplyBatch(batch);
  return applier.Finish();
}

void FinishJournal(const DoorDir& door) {
  // Done before anything goes, so a crash while the folder is emptied is
  // never taken for a change that was not committed.
  RenameExactReplacing(door, JournalPath(kJournalCommit), JournalPath(kJournalDone));
  // Removed ahead of the done marker: a manifest that outlived the marker would look to the next
  // start like an uncommitted change and be reported as rolled back.
  RemoveExactFile(door, JournalPath(kJournalManifest));
  RemoveJournal(door);
}

void RemoveJournal(const DoorDir& door) {
  std::string folder(kJournalFolder);
  // A folder still standing after a pass is listed and emptied again, up to three times. A folder
  // that is already gone ends the loop as well.
  for (int pass = 0; pass < 3; ++pass) {
    door.ForEachEntry(folder,
                      [&](std::string_view name) { RemoveExactFile(door, JournalPath(name)); });
    if (RemoveExactDirectory(door, folder) || !ExactEntryExists(door, folder)) return;
  }
}

// Decides by the markers: a done marker means just the clearing up is left, a commit marker means
// the steps must be completed, and neither means the change never took effect and its journal is
// dropped. File errors come back as a Recovery instead of being thrown.
Recovery RecoverJournal(const DoorDir& door, const JournalStepProbe& probe) {
  const std::string folder(kJournalFolder);
  if (!ExactEntryExists(door, folder)) return {};
  // What a failure of the next file operation means, in words.
  std::string failing = JournalPath(kJournalManifest) + " cannot be read";
  // Declared outside the try so that the handlers can name the operation once the manifest has
  // been read.
  std::string operation(kUnnamedOperation);
  try {
    ManifestSummary manifest = ReadManifestSummary(door);
    operation = OperationName(manifest);
    failing = folder + " cannot be removed";
    // Tested without regard to manifest.complete, because FinishJournal may already have deleted
    // the manifest. The operation then goes by its general name.
    if (ExactEntryExists(door, JournalPath(kJournalDone))) {
      RemoveJournal(door);
      return {RecoveryKind::kCompleted, operation, {}};
    }
    if (ExactEntryExists(door, JournalPath(kJournalCommit))) {
      // Nothing is applied and the journal stays where it is, since a cut-off manifest would carry
      // out just part of the change.
      if (!manifest.complete) return {RecoveryKind::kDamaged, operation, ManifestProblem(manifest)};
      // A copy may have shown a room between the crash and now, by the
      // raise the change made before it stopped: raised again.
      const bool raised = TryRaiseChangeGeneration(door);
      ApplyJournal(door, {}, probe);
      FinishJournal(door);
      return {RecoveryKind::kCompleted, operation, {}, raised};
    }
    // Worked out before the folder is emptied. A crash right after the folder was made leaves it
    // empty, and that is reported as nothing rather than as a rollback.
    bool begun = manifest.exists || FolderHasEntries(door);
    RemoveJournal(door);
    return {begun ? RecoveryKind::kRolledBack : RecoveryKind::kNothing, operation, {}};
  } catch (const JournalStopped& stopped) {
    // The exception brings its own full text, so failing is not used here. A stop while the steps
    // are applied comes before FinishJournal, so the commit marker is still there for the next
    // start.
    RecoveryKind kind = stopped.damaged() ? RecoveryKind::kDamaged : RecoveryKind::kStopped;
    return {kind, operation, stopped.what()};
  } catch (const RunTimeError& error) {
    return {RecoveryKind::kStopped, operation, failing + ": " + ErrorReason(error)};
  }
}

}  // namespace vak
