// How `check` prints its findings: one line each and a summary line of the
// counts by kind, or for scripts one JSON object per finding per line and
// a final summary object.
#pragma once

#include <ostream>

#include "cli/door_check.h"

namespace vak {

void WriteCheckText(std::ostream& out, const DoorCheck& check);
void WriteCheckJson(std::ostream& out, const DoorCheck& check);

// The help's list of the kinds, for --help check.
std::string FindingKindsHelp();

}  // namespace vak
