// The code page 437 table: every byte a glyph, one column wide, and typed
// characters back to the same byte.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace vak {
namespace {

// Bytes below 0x20 are pictures here, not controls: 0x0A is a glyph, not a line feed. 0x00 looks
// the same as the blank, 0x20.
TEST(Cp437, TheIbmGraphicsStandForControlBytes) {
  const std::pair<uint8_t, char32_t> spots[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x03, U'♥'},      {0x07, U'•'}, {0x08, U'◘'}, {0x0A, U'◙'},
      {0x0D, U'♪'}, {0x1A, U'→'}, {0x1B, U'←'},      {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'},
      {0x7F, U'⌂'}, {0x80, U'Ç'}, {0xB3, U'│'},      {0xC4, U'─'}, {0xCD, U'═'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [glyph, expected] : spots) {
    EXPECT_EQ(UnicodeOfGlyph(glyph), expected) << "glyph " << int(glyph);
  }
}

TEST(Cp437, NoByteIsSentAsAControlCharacter) {
  for (int glyph = 0; glyph < 256; ++glyph) {
    const char32_t character = UnicodeOfGlyph(static_cast<uint8_t>(glyph));
    EXPECT_GE(character, U' ') << "glyph " << glyph;
    // DEL and the range 0x80 to 0x9F are control characters in Unicode too, so being above the
    // blank is not enough.
    EXPECT_FALSE(character >= 0x7F && character < 0xA0) << "glyph " << glyph;
  }
}

TEST(Cp437, EveryGlyphIsDistinctAndOneColumnWide) {
  // wcwidth answers by the current locale, and in the plain C locale it does not know the
  // characters beyond ASCII.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  // Glyph 0 is left out because it shares the blank with 0x20 and would fail the check for
  // distinct characters.
  for (int glyph = 1; glyph < 256; ++glyph) {
    const char32_t character = UnicodeOfGlyph(static_cast<uint8_t>(glyph));
    // A wide glyph would push the rest of its row one column right.
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(character)), 1) << "glyph " << glyph;
    EXPECT_TRUE(seen.insert(character).second) << "glyph " << glyph;
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, TypedCharactersComeBackAsTheirGlyph) {
  for (int glyph = 0x20; glyph < 256; ++glyph) {
    EXPECT_EQ(GlyphOfTypedCharacter(UnicodeOfGlyph(static_cast<uint8_t>(glyph))), glyph)
        << "glyph " << glyph;
  }
  // The heart is glyph 3, the code of Ctrl+C, so characters of this range must give nothing when
  // typed.
  for (int glyph = 0x01; glyph < 0x20; ++glyph) {
    EXPECT_FALSE(GlyphOfTypedCharacter(UnicodeOfGlyph(static_cast<uint8_t>(glyph))))
        << "glyph " << glyph << " would be typed as a control key";
  }
  EXPECT_FALSE(GlyphOfTypedCharacter(U'€'));
  EXPECT_FALSE(GlyphOfTypedCharacter(U'\u0000'));
  // Beta is not in the table itself; it is accepted as a look-alike of the sharp s, whose glyph is
  // 0xE1.
  EXPECT_EQ(GlyphOfTypedCharacter(U'β'), 0xE1);
}

TEST(Cp437, NarrowLookAlikesArePrintableAscii) {
  for (int glyph = 0; glyph < 256; ++glyph) {
    const NarrowGlyph narrow = NarrowGlyphOf(static_cast<uint8_t>(glyph));
    EXPECT_TRUE(narrow.ascii >= ' ' && narrow.ascii < 0x7F) << "glyph " << glyph;
    if (glyph >= 0x20 && glyph < 0x7F) {
      EXPECT_EQ(narrow.ascii, glyph);
    }
  }
  const std::pair<uint8_t, NarrowGlyph> spots[] = {
      {0xC4, {'q', '-'}}, {0xB3, {'x', '|'}}, {0xC9, {'l', '+'}}, {0xCE, {'n', '+'}},
      {0xB1, {'a', '#'}}, {0x82, {0, '?'}},   {0x01, {0, '?'}},   {0x00, {0, ' '}},
  };
  for (const auto& [glyph, expected] : spots) {
    EXPECT_EQ(NarrowGlyphOf(glyph).lineDrawing, expected.lineDrawing) << "glyph " << int(glyph);
    EXPECT_EQ(NarrowGlyphOf(glyph).ascii, expected.ascii) << "glyph " << int(glyph);
  }
}

}  // namespace
}  // namespace vak
