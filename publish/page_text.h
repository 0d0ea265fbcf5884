// Text for a web page in the door's look: every byte of room text becomes
// its PC glyph as an HTML character, never markup, and runs of one colour
// become spans of the site's colour classes. Rows wrap after column 80 as
// the console wraps them.
#pragma once

#include <string>
#include <string_view>

namespace vak {

class PageText {
 public:
  PageText() { html_.reserve(4096); }  // a room's page, in one buffer
  // A colour value as the console takes it: 0-15, or above 15 for
  // (value mod 16) blinking.
  void SetColour(int colour) { colour_ = colour & 0xFF; }
  // A class of the site's own that the colour spans of what follows carry
  // too (a part of the header the style sheet places), "" for none.
  void SetPart(std::string_view part);

  // Room bytes, each shown as its glyph.
  void WriteGlyphs(std::string_view bytes);
  // Ends the row, as the console's line end does.
  void WriteLineEnd();

  // A link around what follows, up to CloseLink; `href` and `classes` are
  // the site's own, never room text.
  void OpenLink(std::string_view href, std::string_view classes);
  // Not a link, but marked for the style sheet (an option that leads nowhere).
  void OpenMark(std::string_view classes);
  void CloseLink();
  void CloseMark();
  // A remark of the site's own beside the room's text, outside the columns.
  void WriteNote(std::string_view text);

  const std::string& Html();
  // Markup of the site's own between runs of glyphs (never room text).
  void WriteMarkup(std::string_view markup);
  // Markup that ends one block of rows and starts the next: the next block
  // starts on a fresh row in the colour in force.
  void WriteBlockBreak(std::string_view markup);

 private:
  void CloseSpan();
  void OpenSpan();
  void WrapFullRow();

  std::string html_;
  int colour_ = 7;
  int spanColour_ = -1;  // colour of the open span, -1 when none is open
  std::string_view part_;
  int column_ = 0;       // glyphs on the current row
};

// Room bytes as HTML text: each byte its glyph, the five characters that
// HTML reads as markup as character references.
void AppendEscapedGlyphs(std::string& html, std::string_view bytes);
// UTF-8 text of the site's own (labels, notes) escaped for HTML.
void AppendEscapedText(std::string& html, std::string_view utf8);

}  // namespace vak
