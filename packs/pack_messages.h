// The two messages the pack screens share.
#pragma once

#include "console/console.h"

namespace vak {

// The refusal of a name: in red, between empty lines, then a key.
void ShowInvalidPackName(Console& console);

// " FILE NOT FOUND OR DOS ERROR!! " in colour 9, then a key: the archiver
// could not be started or could not do its work.
void ShowArchiverFailure(Console& console);

}  // namespace vak
