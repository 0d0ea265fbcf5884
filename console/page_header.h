// The header of a page as callers see it: "Room # n", the title and
// "by author" centred in their colours, and the separator. Drawn by the
// page display from a room file and by the page entry from typed answers.
#pragma once

#include <string_view>

#include "console/console.h"

namespace vak {

// The pair "-=" 39 times: 78 characters.
inline constexpr std::string_view kPageSeparator =
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";

// Column where a text of this length starts when centred; outside the
// screen for 79 characters or more, so the text then follows at the cursor.
int CentredColumn(size_t length);

// Writes "Room # " and the number at column 1 of row 1 in the colour in force.
void DrawRoomNumber(Console& console, long room);
// Writes the title on row 1 in its colour.
void DrawTitle(Console& console, int colour, std::string_view title);
// Writes "by " and the author on row 2 in its colour.
void DrawAuthor(Console& console, int colour, std::string_view author);
// Writes the separator on row 3 in colour 9, ends the line, sets colour 7.
void DrawSeparator(Console& console);

// All four, for a header held in memory.
void DrawPageHeader(Console& console, long room, int titleColour, std::string_view title,
                    int authorColour, std::string_view author);

}  // namespace vak
