// The PC character set (code page 437) as the terminal shows and types it:
// every byte is a glyph, control positions included (the IBM graphics), so a
// screen byte is never sent to the terminal raw. Also the look-alikes used
// where the terminal cannot show Unicode.
#pragma once

#include <cstdint>
#include <optional>

namespace vak {

// The Unicode character that shows PC glyph `glyph` (0x00 and 0x20 blank).
char32_t UnicodeOfGlyph(uint8_t glyph);

// The PC glyph a typed Unicode character stands for, if the PC has it. The
// IBM graphics of 0x01-0x1F are not given back: typed as keys they would be
// control keys (a pasted heart would be Ctrl+C and stop the program).
std::optional<uint8_t> GlyphOfTypedCharacter(char32_t character);

// How a glyph is shown outside a UTF-8 locale: a line-drawing character of
// the terminal (the VT100 letter that curses' ACS table is indexed by, 0 for
// none) and a plain ASCII look-alike for when that is missing too ('?' for
// glyphs without one).
struct NarrowGlyph {
  char lineDrawing = 0;
  char ascii = '?';
};
NarrowGlyph NarrowGlyphOf(uint8_t glyph);

}  // namespace vak
