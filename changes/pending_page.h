// What the claim hands to the page entry and the commit: which option of
// which room the new page hangs from, the node writing it, and the counts
// read on the way, so that the commit never picks a number below them.
#pragma once

#include <cstdint>
#include <string>

#include "store/room_file.h"

namespace vak {

struct PendingPage {
  RoomNumber parentRoom = 0;
  std::string parentFileName;  // as the display opened it
  int16_t option = 0;          // as the display numbered it, from 1
  std::string shownLabel;      // the option's label as the sysop saw it
  int16_t node = 0;
  int16_t countAtClaim = 0;  // the room count read right after the claim
  int16_t knownCount = 0;    // the largest room count read since, links are checked against it
  long prospectiveRoom = 0;  // shown on the entry screen; the commit settles the real one
};

}  // namespace vak
