#include "cli/door_files_check.h"

#include <map>
#include <string>

#include "authoring/work_file.h"
#include "cli/claim_state.h"
#include "console/number_rule.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/file_lock.h"
#include "platform/doorfs/files.h"
#include "store/journal.h"
#include "store/node_table.h"
#include "store/room_count.h"
#include "store/sysop_names.h"

namespace vak {

namespace {

constexpr size_t kCountFileLines = 4;
constexpr std::string_view kImportWorkPrefix = "~VAKIMP.";
constexpr int16_t kOwnNode = 0;

// The name on disk, or the usual capitals for a file that is missing.
std::string OnDisk(const DoorDir& door, std::string_view name) {
  return door.Resolve(name).value_or(UpperCase(name));
}

void Add(std::vector<Finding>& findings, FindingKind kind, std::string file, std::string detail) {
  findings.push_back({kind, std::nullopt, std::nullopt, std::move(file), std::move(detail)});
}

// The page vakedit's own node is typing lives in WORK0.VAK while the copy
// typing it holds WORK0.LCK; without a holder it is a page cut short.
bool WorkFileInUse(const DoorDir& door) {
  const std::string lockName = WorkLockName(kOwnNode);
  if (!door.FileExists(lockName)) return false;
  FileLock probe(door, lockName, LockWait::kGiveUp, LockMode::kShared);
  return !probe.IsHeld();
}

bool IsChangeInProgress(std::string_view name) {
  return name == kJournalFolder || name.substr(0, kImportWorkPrefix.size()) == kImportWorkPrefix;
}

// What a leftover is to the sysop.
std::string LeftoverDetail(std::string_view name) {
  if (IsChangeInProgress(name))
    return "a change to the rooms cut short; the next start of vakedit completes or undoes it";
  if (IsTemporaryName(name)) return "a temporary file of a vakedit cut short";
  return "a page typed in a vakedit cut short; typing the next page replaces it";
}

}  // namespace

std::optional<RoomNumber> CheckCountFile(const DoorDir& door, std::vector<Finding>& findings) {
  const std::string file = OnDisk(door, kRoomCountFileName);
  if (!door.FileExists(kRoomCountFileName)) {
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
        "a line is not a number, so the browser cannot open; rooms are judged without a count");
    return std::nullopt;
  }
}

void CheckSysopNames(const DoorDir& door, std::vector<Finding>& findings) {
  const std::string file = OnDisk(door, kSysopNamesFileName);
  if (!door.FileExists(kSysopNamesFileName)) {
    Add(findings, FindingKind::kNoSysopNames, file, "the names file is missing");
    return;
  }
  const SysopNames names = ReadSysopNames(door);
  if (names.firstName.empty() && names.lastName.empty()) {
    Add(findings, FindingKind::kNoSysopNames, file, "no SYSOPFIRST and no SYSOPLAST name");
  } else if (names.firstName.empty()) {
    Add(findings, FindingKind::kNoSysopNames, file, "no SYSOPFIRST name");
  } else if (names.lastName.empty()) {
    Add(findings, FindingKind::kNoSysopNames, file, "no SYSOPLAST name");
  }
}

void CheckNodeTable(const DoorDir& door, std::vector<Finding>& findings) {
  const std::string file = OnDisk(door, kNodeTableFileName);
  if (!door.FileExists(kNodeTableFileName)) {
    Add(findings, FindingKind::kNoNodeTable, file,
        "no node table: no node can claim an option to write a page");
    return;
  }
  const NodeTable table = ReadNodeTable(door);
  if (!table.endSeen) Add(findings, FindingKind::kBadNodeTable, file, "no END line");
  for (size_t node = 0; node < table.entries.size(); ++node) {
    const NodeEntry& entry = table.entries[node];
    ClaimJudgement judgement = JudgeClaim(door, entry);
    if (judgement.state != ClaimState::kStale) continue;
    findings.push_back({FindingKind::kStaleClaim, NodeLineNumber(entry.roomLine),
                        NodeLineNumber(entry.optionLine), file,
                        "node " + FormatInteger(long(node)) + " claims it, but " +
                            judgement.reason});
  }
}

void CheckDoorEntries(const DoorDir& door, std::vector<Finding>& findings) {
  // A copy rewriting the node table holds this lock while its temporary
  // exists: waiting for it keeps that temporary from looking left over.
  FileLock nodeTableLock(door, kNodeLockFileName, LockWait::kWait, LockMode::kShared);
  const bool workFileInUse = WorkFileInUse(door);
  std::map<std::string, std::vector<std::string>> dataFiles;
  std::vector<std::string> leftovers;
  const int failed = door.ForEachEntry("", [&](std::string_view name) {
    for (std::string_view data : {kRoomCountFileName, kSysopNamesFileName, kNodeTableFileName})
      if (SameNameIgnoringCase(name, data)) dataFiles[UpperCase(data)].emplace_back(name);
    const bool strayWorkFile = SameNameIgnoringCase(name, WorkFileName(kOwnNode)) && !workFileInUse;
    if (IsChangeInProgress(name) || IsTemporaryName(name) || strayWorkFile)
      leftovers.emplace_back(name);
  });
  if (failed) throw RunTimeError(failed);
  for (const auto& [data, spellings] : dataFiles) {
    if (spellings.size() < 2) continue;
    std::string detail = FormatInteger(long(spellings.size())) + " files:";
    for (const std::string& spelling : spellings) detail += " " + spelling;
    Add(findings, FindingKind::kTwoSpellings, OnDisk(door, data), detail);
  }
  for (const std::string& name : leftovers)
    Add(findings, FindingKind::kLeftoverWorkFile, name, LeftoverDetail(name));
}

}  // namespace vak
