// A change of the rooms that was refused before anything changed (delete,
// compaction, export, import): its one line on a fresh line, then one key.
#pragma once

#include "console/console.h"
#include "store/change_outcome.h"

namespace vak {

void ShowChangeRefusal(Console& console, const Refusal& refusal);

}  // namespace vak
