// The work file "WORK<node>.VAK" into which a new page is typed, written in
// place line by line so that a crash leaves the typed page in it, and the
// names around it: its lock file and the names a page is kept under when
// it cannot become a room.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/files.h"
#include "store/page_lock.h"

namespace vak {

// "WORK" + node + ".VAK".
std::string WorkFileName(int16_t node);
// "WORK" + node + "." + three digits, for the k-th kept page (k 1-999).
std::string KeptPageName(int16_t node, int k);

class WorkFile {
 public:
  // Creates the file anew, empty, whatever an earlier run left in it.
  WorkFile(const DoorDir& door, int16_t node);

  void WriteLine(std::string_view line) { file_.WriteLine(line); }
  void Close() { file_.Close(); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  DirectFile file_;
};

}  // namespace vak
