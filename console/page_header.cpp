// The page header, drawn the same way for a room file and a typed page.
// Titles and authors are callers' text, so they go out as glyphs only.
#include "console/page_header.h"

#include <string>

#include "console/pc_colours.h"
#include "text/number_rule.h"

namespace vak {

int CentredColumn(size_t length) {
  return (80 - static_cast<int>(length)) / 2;
}

void DrawRoomNumber(Console& console, long room) {
  console.PlaceCursor(1, 1);
  console.WriteText("Room # " + FormatInteger(room));
}

void DrawTitle(Console& console, int colour, std::string_view title) {
  console.SetTextColour(colour);
  console.PlaceCursor(CentredColumn(title.size()), 1);
  console.WriteGlyphs(title);
}

void DrawAuthor(Console& console, int colour, std::string_view author) {
  console.SetTextColour(colour);
  std::string text = "by " + std::string(author);
  console.PlaceCursor(CentredColumn(text.size()), 2);
  console.WriteGlyphs(text);
}

void DrawSeparator(Console& console) {
  console.PlaceCursor(1, 3);
  console.SetTextColour(kLightBlue);
  console.WriteText(kPageSeparator);
  console.WriteLineEnd();
  console.SetTextColour(kTextColour);
}

void DrawPageHeader(Console& console, long room, int titleColour, std::string_view title,
                    int authorColour, std::string_view author) {
  DrawRoomNumber(console, room);
  DrawTitle(console, titleColour, title);
  DrawAuthor(console, authorColour, author);
  DrawSeparator(console);
}

}  // namespace vak
