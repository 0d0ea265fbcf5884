#include "cli/door_files_check.h"

#include <algorithm>

#include "changes/claim_state.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/exact_files.h"
#include "platform/doorfs/file_lock.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/replacement_file.h"
#include "store/journal.h"
#include "store/node_table.h"
#include "store/room_count.h"
#include "store/sysop_names.h"
#include "store/work_file.h"
#include "text/number_rule.h"

namespace vak {

namespace {

constexpr size_t kCountFileLines = 4;
constexpr std::string_view kImportWorkPrefix = "~VAKIMP.";
// Visit records only the spellings of these names, so Has answers false for a data file that is
// not listed here.
constexpr std::string_view kDataFiles[] = {kRoomCountFileName, kSysopNamesFileName,
                                           kNodeTableFileName};

// A finding made here carries no room and no option, so it belongs in a list ordered by file name,
// not by room.
void Add(FindingList& findings, FindingKind kind, std::string file, std::string detail) {
  findings.push_back({kind, std::nullopt, std::nullopt, std::move(file), std::move(detail)});
}

// The folder's name must match whole, the import prefix only at the start: "~VAKIMP.3" counts. A
// name shorter than the prefix is compared as it is and fails.
bool IsChangeInProgress(std::string_view name) {
  return name == kJournalFolder || name.substr(0, kImportWorkPrefix.size()) == kImportWorkPrefix;
}

bool IsOwnWorkFile(std::string_view name) {
  return SameNameIgnoringCase(name, WorkFileName(kOwnNode));
}

// What a leftover is to the sysop.
std::string LeftoverDetail(std::string_view name) {
  if (IsChangeInProgress(name))
    return "a change to the rooms cut short; the next start of vakedit completes or undoes it";
  if (IsTemporaryName(name)) return "a temporary file of a vakedit cut short";
  // Reached by elimination: Visit keeps a name only if it passes one of three tests, and the two
  // above have failed. A new kind of work file in Visit needs its own words here.
  return "a page typed in a vakedit cut short; typing the next page replaces it";
}

// The page vakedit's own node is typing lives in WORK0.VAK while the copy
// typing it holds WORK0.LCK; without a holder it is a page cut short.
bool WorkFileInUse(const DoorDir& door, const DoorEntries& entries) {
  // With no lock file in the listing there is no holder to probe for.
  if (!entries.HasWorkLock()) return false;
  // A shared lock that is refused at once means another copy holds the file exclusively, so the
  // page is being typed. The probe's own lock ends with this function.
  FileLock probe(door, WorkLockName(kOwnNode), LockWait::kGiveUp, LockMode::kShared);
  return !probe.IsHeld();
}

// The name for a finding about a data file: the spelling the program
// reads, or capitals for a file that is missing.
std::string FileNamed(const DoorDir& door, const DoorEntries& entries, std::string_view dataFile) {
  if (!entries.Has(dataFile)) return UpperCase(dataFile);
  // The file may have gone since the listing was made; the capitals then stand in for its
  // spelling.
  return door.Resolve(dataFile).value_or(UpperCase(dataFile));
}

// The count file's line that stops a reader of its four numbers, as the
// door reads them (blank lines skipped, the first word of each line
// taken): its number from 1, or 0 when every word is a number.
size_t LineNotANumber(const RoomLines& lines) {
  size_t line = 0;
  for (size_t value = 0; value < kCountFileLines; ++value, ++line) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (line < lines.size() && std::all_of(lines[line].begin(), lines[line].end(), blank))
      ++line;
    if (line == lines.size()) return 0;
    const std::string& text = lines[line];
    const auto start = std::find_if_not(text.begin(), text.end(), blank);
    const std::string word(start, std::find_if(start, text.end(), blank));
    if (!ParseIntegerWord(word)) return line + 1;
  }
  return 0;
}

}  // namespace

std::optional<std::string> CountLineFault(const DoorDir& door) {
  const std::optional<std::string> file = door.Resolve(kRoomCountFileName);
  if (!file) return std::nullopt;
  const RoomLines lines = ReadRoomLines(door, *file);
  const size_t line = LineNotANumber(lines);
  if (line == 0) return std::nullopt;
  std::string fault = "line " + FormatInteger(long(line)) + " is not a number";
  // The text of a link's target may be anybody's secret (a cron job run
  // as root reads any file), so it is shown only from a file of the door.
  const EntryKind kind = LookAtExactEntry(door, *file).kind;
  if (kind != EntryKind::kMissing && kind != EntryKind::kLink)
    fault += " ('" + lines[line - 1] + "')";
  return fault;
}

void DoorEntries::Visit(std::string_view name) {
  // Spellings that differ only in case gather under one key in capitals, so a second entry there
  // is what CheckWorkFiles reports as a file spelled twice.
  for (std::string_view data : kDataFiles)
    if (SameNameIgnoringCase(name, data)) dataFiles_[UpperCase(data)].emplace_back(name);
  if (SameNameIgnoringCase(name, WorkLockName(kOwnNode))) hasWorkLock_ = true;
  if (IsChangeInProgress(name) || IsTemporaryName(name) || IsOwnWorkFile(name))
    workFiles_.emplace_back(name);
}

bool DoorEntries::HasChangeInProgress() const {
  return std::any_of(workFiles_.begin(), workFiles_.end(),
                     [](const std::string& name) { return IsChangeInProgress(name); });
}

bool DoorEntries::Has(std::string_view dataFile) const {
  return dataFiles_.count(UpperCase(dataFile)) != 0;
}

std::optional<RoomNumber> CheckCountFile(const DoorDir& door, const DoorEntries& entries,
                                         FindingList& findings) {
  const std::string file = FileNamed(door, entries, kRoomCountFileName);
  if (!entries.Has(kRoomCountFileName)) {
    Add(findings, FindingKind::kBadCountFile, file, "the count file is missing");
    return std::nullopt;
  }
  const size_t lines = ReadRoomLines(door, kRoomCountFileName).size();
  if (lines < kCountFileLines)
    Add(findings, FindingKind::kBadCountFile, file,
        FormatInteger(long(lines)) + (lines == 1 ? " line" : " lines") + ", fewer than 4");
  try {
    return ReadRoomCount(door).roomCount;
  } catch (const RunTimeError& error) {
    if (error.code() != dos::kInvalidNumericFormat) throw;
    Add(findings, FindingKind::kBadCountFile, file,
        CountLineFault(door).value_or("a line is not a number") +
            ", so the browser cannot open; rooms are judged without a count");
    return std::nullopt;
  }
}

void CheckSysopNames(const DoorDir& door, const DoorEntries& entries,
                     FindingList& findings) {
  const std::string file = FileNamed(door, entries, kSysopNamesFileName);
  if (!entries.Has(kSysopNamesFileName)) {
    Add(findings, FindingKind::kNoSysopNames, file, "the names file is missing");
    return;
  }
  const SysopNames names = ReadSysopNames(door);
  // Both names are tested together first, so that a file lacking both gives one finding instead of
  // two.
  if (names.firstName.empty() && names.lastName.empty()) {
    Add(findings, FindingKind::kNoSysopNames, file, "no SYSOPFIRST and no SYSOPLAST name");
  } else if (names.firstName.empty()) {
    Add(findings, FindingKind::kNoSysopNames, file, "no SYSOPFIRST name");
  } else if (names.lastName.empty()) {
    Add(findings, FindingKind::kNoSysopNames, file, "no SYSOPLAST name");
  }
}

void CheckNodeTable(const DoorDir& door, const DoorEntries& entries,
                    FindingList& claimFindings, FindingList& doorFindings) {
  const std::string file = FileNamed(door, entries, kNodeTableFileName);
  if (!entries.Has(kNodeTableFileName)) {
    Add(doorFindings, FindingKind::kNoNodeTable, file,
        "no node table: no node can claim an option to write a page");
    return;
  }
  const NodeTable table = ReadNodeTable(door);
  if (!table.endSeen) Add(doorFindings, FindingKind::kBadNodeTable, file, "no END line");
  for (size_t node = 0; node < table.entries.size(); ++node) {
    const NodeEntry& entry = table.entries[node];
    ClaimJudgement judgement = JudgeClaim(door, node, entry);
    if (judgement.state != ClaimState::kStale) continue;
    claimFindings.push_back({FindingKind::kStaleClaim, NodeLineNumber(entry.roomLine),
                             NodeLineNumber(entry.optionLine), file,
                             "node " + FormatInteger(long(node)) + " claims it, but " +
                                 judgement.reason});
  }
}

void CheckWorkFiles(const DoorDir& door, const DoorEntries& entries,
                    FindingList& findings) {
  for (const auto& [data, spellings] : entries.dataFiles()) {
    if (spellings.size() < 2) continue;
    std::string detail = FormatInteger(long(spellings.size())) + " files:";
    for (const std::string& spelling : spellings) detail += " " + spelling;
    Add(findings, FindingKind::kTwoSpellings, FileNamed(door, entries, data), detail);
  }
  const bool workFileInUse = WorkFileInUse(door, entries);
  for (const std::string& name : entries.workFiles()) {
    if (IsOwnWorkFile(name) && workFileInUse) continue;
    // A temporary is left over only when no writer holds it: another copy
    // may be rewriting the node table or a room this moment.
    if (IsTemporaryName(name) && !TemporaryIsLeftOver(door, name)) continue;
    Add(findings, FindingKind::kLeftoverWorkFile, name, LeftoverDetail(name));
  }
}

}  // namespace vak
