// Code page 437 to Unicode and back, and the narrow look-alikes.
// The table is IBM's (the glyphs a PC shows in text mode), not the C0
// control mapping that iconv and Python give for 0x01-0x1F and 0x7F.

#include "platform/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vak {
namespace {

// Sixteen glyphs a row, 0x00 first. 0x00 and 0xFF (no-break space) show as
// blanks; 0x22 and 0x5C are escaped for the compiler.
constexpr std::u32string_view kGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"        // 0x00
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 0x10
    U" !\"#$%&'()*+,-./"       // 0x20
    U"0123456789:;<=>?"        // 0x30
    U"@ABCDEFGHIJKLMNO"        // 0x40
    U"PQRSTUVWXYZ[\\]^_"       // 0x50
    U"`abcdefghijklmno"        // 0x60
    U"pqrstuvwxyz{|}~⌂"        // 0x70
    U"ÇüéâäàåçêëèïîìÄÅ"        // 0x80
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 0x90
    U"áíóúñÑªº¿⌐¬½¼¡«»"        // 0xA0
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // 0xB0
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // 0xC0
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // 0xD0
    U"αßΓπΣσµτΦΘΩδ∞φε∩"        // 0xE0
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // 0xF0
static_assert(kGlyphs.size() == 256);

// Characters a keyboard or a paste may give for a PC glyph besides the one
// the table shows: Greek letters for the PC's look-alike symbols.
constexpr std::pair<char32_t, uint8_t> kTypedAliases[] = {
    {U'β', 0xE1},       // Greek beta for the PC's sharp s
    {U'μ', 0xE6},       // Greek mu for the micro sign
    {U'\u2126', 0xEA},  // ohm sign for Greek omega
    {U'∈', 0xEE},       // element-of for Greek epsilon
    {U'∑', 0xE4},       // n-ary sum for Greek sigma
};

// Unicode to PC glyph, sorted by Unicode for a binary search; built once.
using ReverseTable =
    std::array<std::pair<char32_t, uint8_t>, 0x100 - 0x20 + std::size(kTypedAliases)>;

ReverseTable BuildReverseTable() {
  ReverseTable table{};
  size_t n = 0;
  for (int glyph = 0x20; glyph <= 0xFF; ++glyph) {
    table[n++] = {kGlyphs[glyph], static_cast<uint8_t>(glyph)};
  }
  for (const auto& alias : kTypedAliases) table[n++] = alias;
  std::sort(table.begin(), table.end());
  return table;
}

// Look-alikes outside UTF-8. Double and mixed lines fall back to the single
// lines of the terminal's line-drawing set, which has no double ones.
struct NarrowRow {
  uint8_t glyph;
  NarrowGlyph look;
};
constexpr NarrowRow kNarrow[] = {
    {0x07, {'~', 'o'}},  // bullet
    {0x10, {'+', '>'}},  // right-pointing triangle: ACS right arrow
    {0x11, {',', '<'}},  // left-pointing triangle
    {0x18, {'-', '^'}},  // arrows
    {0x19, {'.', 'v'}}, {0x1A, {'+', '>'}}, {0x1B, {',', '<'}},
    {0x1E, {'-', '^'}},                                          // up-pointing triangle
    {0x1F, {'.', 'v'}},                                          // down-pointing triangle
    {0x7F, {0, '^'}},                                            // house
    {0x9C, {'}', 'L'}},                                          // pound sign
    {0xB0, {'a', '#'}},                                          // shades: ACS checker board
    {0xB1, {'a', '#'}}, {0xB2, {'a', '#'}}, {0xB3, {'x', '|'}},  // vertical lines
    {0xBA, {'x', '|'}}, {0xC4, {'q', '-'}},                      // horizontal lines
    {0xCD, {'q', '='}}, {0xDA, {'l', '+'}},                      // upper left corners
    {0xC9, {'l', '+'}}, {0xD5, {'l', '+'}}, {0xD6, {'l', '+'}},
    {0xBF, {'k', '+'}},  // upper right corners
    {0xBB, {'k', '+'}}, {0xB8, {'k', '+'}}, {0xB7, {'k', '+'}},
    {0xC0, {'m', '+'}},  // lower left corners
    {0xC8, {'m', '+'}}, {0xD4, {'m', '+'}}, {0xD3, {'m', '+'}},
    {0xD9, {'j', '+'}},  // lower right corners
    {0xBC, {'j', '+'}}, {0xBE, {'j', '+'}}, {0xBD, {'j', '+'}},
    {0xC3, {'t', '+'}},  // tees pointing right
    {0xCC, {'t', '+'}}, {0xC6, {'t', '+'}}, {0xC7, {'t', '+'}},
    {0xB4, {'u', '+'}},  // tees pointing left
    {0xB9, {'u', '+'}}, {0xB5, {'u', '+'}}, {0xB6, {'u', '+'}},
    {0xC2, {'w', '+'}},  // tees pointing down
    {0xCB, {'w', '+'}}, {0xD1, {'w', '+'}}, {0xD2, {'w', '+'}},
    {0xC1, {'v', '+'}},  // tees pointing up
    {0xCA, {'v', '+'}}, {0xCF, {'v', '+'}}, {0xD0, {'v', '+'}},
    {0xC5, {'n', '+'}},  // crossings
    {0xCE, {'n', '+'}}, {0xD8, {'n', '+'}}, {0xD7, {'n', '+'}},
    {0xDB, {'0', '#'}},  // blocks: ACS solid block
    {0xDC, {'0', '#'}}, {0xDD, {'0', '#'}}, {0xDE, {'0', '#'}},
    {0xDF, {'0', '#'}}, {0xFE, {'0', '#'}}, {0xE3, {'{', 'n'}},  // pi
    {0xF1, {'g', '+'}},                                          // plus-minus
    {0xF2, {'z', '>'}},                                          // greater-or-equal
    {0xF3, {'y', '<'}},                                          // less-or-equal
    {0xF8, {'f', 'o'}},                                          // degree
    {0xF9, {'~', '.'}},                                          // bullet operator
    {0xFA, {'~', '.'}},                                          // middle dot
    {0xFF, {0, ' '}},                                            // no-break space
};

}  // namespace

char32_t UnicodeOfGlyph(uint8_t glyph) {
  return kGlyphs[glyph];
}

std::optional<uint8_t> GlyphOfTypedCharacter(char32_t character) {
  static const ReverseTable reverse = BuildReverseTable();
  auto found = std::lower_bound(reverse.begin(), reverse.end(), std::pair{character, uint8_t{0}});
  if (found == reverse.end() || found->first != character) return std::nullopt;
  return found->second;
}

NarrowGlyph NarrowGlyphOf(uint8_t glyph) {
  if (glyph == 0x00) return {0, ' '};
  if (glyph >= 0x20 && glyph < 0x7F) return {0, static_cast<char>(glyph)};
  for (const NarrowRow& row : kNarrow) {
    if (row.glyph == glyph) return row.look;
  }
  return {};
}

}  // namespace vak
