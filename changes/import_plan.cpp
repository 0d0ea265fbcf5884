// The listings of the staging folder and the door, and the checks made on
// the door's room files from the one status each of them needs.
#include "changes/import_plan.h"


#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "changes/import_journal.h"
#include "platform/archive/entry_rules.h"
#include "platform/doorfs/exact_files.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "store/room_count.h"
#include "store/room_file.h"

namespace vak {

namespace {

// The staged files' names (in capitals, as PKUNZIP wrote them).
std::vector<std::string> StagedNames(const DoorDir& door) {
  std::vector<std::string> names;
  DosCode code = door.ForEachEntry(kImportStagingFolder,
                               [&](std::string_view name) { names.emplace_back(name); });
  if (code) throw RunTimeError(code);
  return names;
}

// What stops the import at one room-numbered entry of the door, if
// anything. A link is replaced as any room file is, its target untouched.
std::optional<Refusal> EntryProblem(const DoorDir& door, const std::string& name) {
  ExactEntry entry = LookAtExactEntry(door, name);
  switch (entry.kind) {
    case EntryKind::kMissing:
    case EntryKind::kLink:
      return std::nullopt;
    case EntryKind::kFolder:
      return Refusal{RefusalKind::kNotPlainFile, name, "is a folder, not a file"};
    case EntryKind::kOther:
      return Refusal{RefusalKind::kNotPlainFile, name, "is not a plain file"};
    case EntryKind::kPlainFile:
      break;
  }
  // DOS would refuse to replace or delete it, and the sysop made it so.
  if (!entry.readOnly) return std::nullopt;
  return Refusal{RefusalKind::kReadOnly, name, "is read-only"};
}

struct DoorRooms {
  std::unordered_map<std::string, std::string> byCapitals;  // spelling by name in capitals
  std::optional<Refusal> problem;
};

// One listing of the door's room-numbered entries; with check, the first
// entry that would stop the import is named.
DoorRooms ListDoorRooms(const DoorDir& door, const std::vector<std::string>& staged, bool check) {
  std::unordered_set<std::string> inPack(staged.begin(), staged.end());
  DoorRooms rooms;
  DosCode code = door.ForEachEntry("", [&](std::string_view entry) {
    if (!MatchesDosPattern(entry, kRoomFilePattern)) return;
    std::string name(entry);
    std::string capitals = UpperCase(name);
    auto [at, added] = rooms.byCapitals.emplace(capitals, name);
    if (!check || rooms.problem) return;
    if (!added && inPack.count(capitals)) {
      rooms.problem = Refusal{RefusalKind::kSameRoomTwice, "", SpelledTwice(at->second, name)};
    } else {
      rooms.problem = EntryProblem(door, name);
    }
  });
  if (code) throw RunTimeError(code);
  return rooms;
}

std::vector<std::string> SpellingsOf(const std::vector<std::string>& staged,
                                     const DoorRooms& door) {
  std::vector<std::string> rooms;
  rooms.reserve(staged.size());
  for (const std::string& name : staged) {
    auto current = door.byCapitals.find(name);
    rooms.push_back(current == door.byCapitals.end() ? name : current->second);
  }
  return rooms;
}

}  // namespace

ImportPlan PlanImport(const DoorDir& door) {
  ImportPlan plan;
  if (door.IsReadOnly(kRoomCountFileName)) {
    plan.refusal = Refusal{RefusalKind::kReadOnly, UpperCase(kRoomCountFileName), "is read-only"};
    return plan;
  }
  std::vector<std::string> staged = StagedNames(door);
  DoorRooms current = ListDoorRooms(door, staged, true);
  if (current.problem) {
    plan.refusal = current.problem;
    return plan;
  }
  plan.rooms = SpellingsOf(staged, current);
  return plan;
}

std::vector<std::string> RoomSpellings(const DoorDir& door, bool keepDoorRooms) {
  std::vector<std::string> staged;
  if (door.IsDirectory(kImportStagingFolder)) staged = StagedNames(door);
  DoorRooms current = ListDoorRooms(door, staged, false);
  std::vector<std::string> rooms = SpellingsOf(staged, current);
  if (keepDoorRooms)
    for (const auto& [capitals, spelling] : current.byCapitals) rooms.push_back(spelling);
  return rooms;
}

}  // namespace vak
