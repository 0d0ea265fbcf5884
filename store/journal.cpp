// Applying, finishing and recovering the journal of a change to many room
// files. The manifest is read as a stream, one step at a time, so a change
// of thousands of rooms costs one line of memory here.
#include "store/journal.h"

#include <utility>
#include <vector>

#include "console/number_rule.h"
#include "console/text_file.h"
#include "platform/doorfs/exact_files.h"

namespace vak {

namespace {

constexpr std::string_view kManifestHeader = "VAKJRNL 1";
constexpr std::string_view kOperationKey = "OP\t";
constexpr std::string_view kManifestEnd = "END";
constexpr std::string_view kUnnamedOperation = "change of the rooms";

std::function<void(size_t)>& StepHook() {
  static std::function<void(size_t)> hook;
  return hook;
}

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

struct ManifestSummary {
  bool exists = false;
  bool complete = false;  // the header, steps that all parse, and the end line
  std::string operation;
};

ManifestSummary ReadManifestSummary(const DoorDir& door) {
  ManifestSummary summary;
  std::string path = JournalPath(kJournalManifest);
  if (!ExactEntryExists(door, path)) return summary;
  summary.exists = true;
  TextFileReader reader(OpenExactForReading(door, path));
  if (reader.AtEnd() || reader.ReadWholeLine() != kManifestHeader) return summary;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadWholeLine();
    if (line == kManifestEnd) {
      summary.complete = reader.AtEnd();
      return summary;
    }
    if (line.starts_with(kOperationKey)) {
      summary.operation = line.substr(kOperationKey.size());
    } else if (!ParseStepLine(line)) {
      return summary;
    }
  }
  return summary;
}

void ApplyStep(const DoorDir& door, const JournalStep& step, const RemoveRoomFile& remove,
               AppliedChanges& applied) {
  switch (step.kind) {
    case StepKind::kReplace:
      RenameExactReplacing(door, JournalPath(step.from), step.to);
      break;
    case StepKind::kMove:
      MoveExactNoReplace(door, step.from, step.to);
      break;
    case StepKind::kRemove:
      if (remove) {
        if (ExactEntryExists(door, step.from)) remove(step.from);
      } else {
        // As DEL: a read-only room stays, and a missing one was deleted.
        TryRemoveExact(door, step.from);
      }
      break;
    case StepKind::kCount: {
      RoomCountFile count = ReadRoomCount(door);
      applied.countRead = true;
      if (count.roomCount == step.expectedCount) {
        count.roomCount = step.newCount;
        WriteRoomCount(door, count);
        applied.countWritten = true;
      }
      applied.count = count;
      break;
    }
  }
}

bool FolderHasEntries(const DoorDir& door) {
  bool any = false;
  door.ForEachEntry(kJournalFolder, [&](std::string_view) { any = true; });
  return any;
}

std::string OperationName(const ManifestSummary& summary) {
  return summary.operation.empty() ? std::string(kUnnamedOperation) : summary.operation;
}

}  // namespace

std::string JournalPath(std::string_view leaf) {
  return std::string(kJournalFolder) + "/" + std::string(leaf);
}

std::string StepLine(const JournalStep& step) {
  switch (step.kind) {
    case StepKind::kReplace:
      return "REPLACE\t" + step.from + "\t" + step.to;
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
  if (fields[0] == "REPLACE" && fields.size() == 3 && named(fields[1]) && named(fields[2])) {
    step.kind = StepKind::kReplace;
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
    return step;
  } else {
    return std::nullopt;
  }
  step.from = std::string(fields[1]);
  if (fields.size() == 3) step.to = std::string(fields[2]);
  return step;
}

AppliedChanges ApplyJournal(const DoorDir& door, const RemoveRoomFile& remove) {
  AppliedChanges applied;
  TextFileReader reader(OpenExactForReading(door, JournalPath(kJournalManifest)));
  size_t index = 0;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadWholeLine();
    if (line == kManifestEnd) break;
    std::optional<JournalStep> step = ParseStepLine(line);
    if (!step) continue;  // the header and the operation's name
    if (StepHook()) StepHook()(index);
    ApplyStep(door, *step, remove, applied);
    ++index;
  }
  return applied;
}

void FinishJournal(const DoorDir& door) {
  // Done before anything goes, so a crash while the folder is emptied is
  // never taken for a change that was not committed.
  RenameExactReplacing(door, JournalPath(kJournalCommit), JournalPath(kJournalDone));
  RemoveExactFile(door, JournalPath(kJournalManifest));
  RemoveJournal(door);
}

void RemoveJournal(const DoorDir& door) {
  std::string folder(kJournalFolder);
  for (int pass = 0; pass < 3; ++pass) {
    door.ForEachEntry(folder,
                      [&](std::string_view name) { RemoveExactFile(door, JournalPath(name)); });
    if (RemoveExactDirectory(door, folder) || !ExactEntryExists(door, folder)) return;
  }
}

Recovery RecoverJournal(const DoorDir& door) {
  if (!ExactEntryExists(door, std::string(kJournalFolder))) return {};
  ManifestSummary manifest = ReadManifestSummary(door);
  std::string operation = OperationName(manifest);
  if (ExactEntryExists(door, JournalPath(kJournalDone))) {
    RemoveJournal(door);
    return {RecoveryKind::kCompleted, operation};
  }
  if (ExactEntryExists(door, JournalPath(kJournalCommit))) {
    if (!manifest.complete) return {RecoveryKind::kDamaged, operation};
    ApplyJournal(door);
    FinishJournal(door);
    return {RecoveryKind::kCompleted, operation};
  }
  bool begun = manifest.exists || FolderHasEntries(door);
  RemoveJournal(door);
  return {begun ? RecoveryKind::kRolledBack : RecoveryKind::kNothing, operation};
}

void SetJournalStepHook(std::function<void(size_t step)> hook) {
  StepHook() = std::move(hook);
}

}  // namespace vak
