// The header dialog of a new page: the title colour, the title, the author
// colour and the author, written to the work file as the four header lines
// of a room, then the entry screen drawn as the display draws that header.
#pragma once

#include <string>
#include <string_view>

#include "changes/pending_page.h"
#include "console/console.h"
#include "store/work_file.h"

namespace vak {

// A colour answer as stored: a lower-case a-f becomes that capital alone;
// an answer starting with 1-9 or A-F stands whole; anything else is "7".
std::string ColourAnswer(std::string_view answer);

// Asks the four header questions, writes the answers to the work file and
// draws the entry screen; typing then begins at column 1 of row 4.
void EnterPageHeader(Console& console, const PendingPage& page, WorkFile& work);

}  // namespace vak
