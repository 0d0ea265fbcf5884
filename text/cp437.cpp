// Code page 437 to Unicode and back, and the narrow look-alikes.
// The table is IBM's (the glyphs a PC shows in text mode), not the C0
// control mapping that iconv and Python give for 0x01-0x1F and 0x7F.

#include "text/cp437.h"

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

// Look-alikes outside UTF-8, by groups of glyphs that look alike. Double and
// mixed lines fall back to the single lines of the terminal's line-drawing
// set, which has no double ones.
struct NarrowGroup {
  std::string_view glyphs;
  NarrowGlyph look;
};
constexpr NarrowGroup kNarrow[] = {
    {"\xB3\xBA", {'x', '|'}},                  // vertical lines │ ║
    {"\xC4", {'q', '-'}},                      // horizontal line ─
    {"\xCD", {'q', '='}},                      // double horizontal line ═
    {"\xDA\xC9\xD5\xD6", {'l', '+'}},          // upper left corners ┌ ╔ ╒ ╓
    {"\xBF\xBB\xB8\xB7", {'k', '+'}},          // upper right corners ┐ ╗ ╕ ╖
    {"\xC0\xC8\xD4\xD3", {'m', '+'}},          // lower left corners └ ╚ ╘ ╙
    {"\xD9\xBC\xBE\xBD", {'j', '+'}},          // lower right corners ┘ ╝ ╛ ╜
    {"\xC3\xCC\xC6\xC7", {'t', '+'}},          // tees pointing right ├ ╠ ╞ ╟
    {"\xB4\xB9\xB5\xB6", {'u', '+'}},          // tees pointing left ┤ ╣ ╡ ╢
    {"\xC2\xCB\xD1\xD2", {'w', '+'}},          // tees pointing down ┬ ╦ ╤ ╥
    {"\xC1\xCA\xCF\xD0", {'v', '+'}},          // tees pointing up ┴ ╩ ╧ ╨
    {"\xC5\xCE\xD8\xD7", {'n', '+'}},          // crossings ┼ ╬ ╪ ╫
    {"\xB0\xB1\xB2", {'a', '#'}},              // shades ░ ▒ ▓: checker board
    {"\xDB\xDC\xDD\xDE\xDF\xFE", {'0', '#'}},  // blocks █ ▄ ▌ ▐ ▀ ■: solid block
    {"\x10\x1A", {'+', '>'}},                  // pointing right ► →
    {"\x11\x1B", {',', '<'}},                  // pointing left ◄ ←
    {"\x1E\x18", {'-', '^'}},                  // pointing up ▲ ↑
    {"\x1F\x19", {'.', 'v'}},                  // pointing down ▼ ↓
    {"\x07\xF9\xFA", {'~', '.'}},              // bullets • ∙ ·
    {"\xF8", {'f', 'o'}},                      // degree °
    {"\xF1", {'g', '+'}},                      // plus-minus ±
    {"\xF2", {'z', '>'}},                      // greater-or-equal ≥
    {"\xF3", {'y', '<'}},                      // less-or-equal ≤
    {"\xE3", {'{', 'n'}},                      // pi π
    {"\x9C", {'}', 'L'}},                      // pound sign £
    {"\x7F", {0, '^'}},                        // house ⌂
    {"\xFF", {0, ' '}},                        // no-break space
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
  for (const NarrowGroup& group : kNarrow) {
    if (group.glyphs.find(static_cast<char>(glyph)) != std::string_view::npos) return group.look;
  }
  return {};
}

}  // namespace vak
