// The body of a room as callers see it: text lines with colour and name
// markup, the options numbered from 1 with their labels, and the "<MORE>"
// pause on long pages. Streamed: one line of the file is held at a time.
#pragma once

#include <string_view>

#include "console/console.h"
#include "screens/browser_state.h"
#include "text/text_file.h"

namespace vak {

// Draws every body line left in the reader and fills state.shownOptions.
// Alt+K at a "<MORE>" pause throws LeaveBrowser.
void DrawRoomBody(Console& console, BrowserState& state, TextFileReader& reader);

// An option's link from its link line, by the line's first word: an empty
// line is 0, a word that is not a number marks the option broken.
ShownOption OptionFromLines(std::string label, std::string_view linkLine);

}  // namespace vak
