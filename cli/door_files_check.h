// The findings about the door's data files, apart from the rooms: the
// count file, the sysop names, the node table and its claims, a data file
// spelled twice, and work files vakedit left when cut short. All judged
// from the one listing of the door the rooms are read from, so that a
// missing file costs no search of a large directory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/finding.h"
#include "platform/doorfs/door_dir.h"
#include "store/room_file.h"

namespace vak {

// The names of the listing that are no rooms, as far as the check needs
// them.
class DoorEntries {
 public:
  void Visit(std::string_view name);

  // True when some spelling of the data file is in the door.
  bool Has(std::string_view dataFile) const;
  const std::map<std::string, std::vector<std::string>>& dataFiles() const { return dataFiles_; }
  const std::vector<std::string>& workFiles() const { return workFiles_; }
  bool HasWorkLock() const { return hasWorkLock_; }
  // True when a change's journal or staging folder is among the entries.
  bool HasChangeInProgress() const;

 private:
  std::map<std::string, std::vector<std::string>> dataFiles_;  // by the name in capitals
  std::vector<std::string> workFiles_;  // vakedit's temporaries, journals, WORK0.VAK
  bool hasWorkLock_ = false;
};

// The room count, or nothing (and a finding) when the count file is
// missing or holds a line that is no number.
// The count file's first line that stops a reader of its numbers, in
// words ("line 2 is not a number ('x')", the text left out when the file
// is a symbolic link), or nothing when every number reads.
std::optional<std::string> CountLineFault(const DoorDir& door);

std::optional<RoomNumber> CheckCountFile(const DoorDir& door, const DoorEntries& entries,
                                         FindingList& findings);

void CheckSysopNames(const DoorDir& door, const DoorEntries& entries,
                     FindingList& findings);

// The table's form (into doorFindings) and every claim on a room gone or
// an option no longer 0 (into claimFindings).
void CheckNodeTable(const DoorDir& door, const DoorEntries& entries,
                    FindingList& claimFindings, FindingList& doorFindings);

// Data files spelled twice, and the temporaries, journals and staging
// folders of vakedit. Called while this copy holds the program lock
// shared, so no copy is changing the rooms and none of them is in use.
void CheckWorkFiles(const DoorDir& door, const DoorEntries& entries,
                    FindingList& findings);

}  // namespace vak
