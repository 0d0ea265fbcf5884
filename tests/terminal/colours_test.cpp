// PC attributes on terminals of 16, 8 and no colours.
#include "terminal/colours.h"

#include <gtest/gtest.h>

namespace vak {
namespace {

TEST(Colours, PcOrderBecomesCursesOrder) {
  // black blue green cyan red magenta brown grey, then the bright ones.
  const int curses[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColourOf(pc), curses[pc]) << "PC " << pc;
}

struct LookCase {
  uint8_t attribute;
  int terminalColours;
  CellLook look;
};

TEST(Colours, BrightColoursAreBoldWhereTheTerminalHasEight) {
  const LookCase cases[] = {
      {0x07, 16, {7, 0, false, false}},   // light grey
      {0x09, 16, {12, 0, false, false}},  // light blue
      {0x0F, 16, {15, 0, false, false}},  // white
      {0x8E, 16, {11, 0, false, true}},   // yellow, blinking
      {0x14, 16, {1, 4, false, false}},   // red on blue
      {0x09, 8, {4, 0, true, false}},     // light blue: blue, bold
      {0x0F, 8, {7, 0, true, false}},     // white: grey, bold
      {0x08, 8, {0, 0, true, false}},     // dark grey: black, bold
      {0x06, 8, {3, 0, false, false}},    // brown
      {0x8C, 0, {1, 0, true, true}},      // no colours: bold and blink stay
  };
  for (const LookCase& c : cases) {
    EXPECT_EQ(LookOfAttribute(c.attribute, c.terminalColours), c.look)
        << "attribute " << int(c.attribute) << " on " << c.terminalColours;
  }
}

TEST(Colours, SgrSetsTheLookFromScratch) {
  EXPECT_EQ(SgrOfLook({12, 0, false, false}, 16), "\x1b[0;94;40m");
  EXPECT_EQ(SgrOfLook({7, 0, false, false}, 16), "\x1b[0;37;40m");
  EXPECT_EQ(SgrOfLook({4, 0, true, true}, 8), "\x1b[0;1;5;34;40m");
  EXPECT_EQ(SgrOfLook({4, 0, true, false}, 0), "\x1b[0;1m");
}

}  // namespace
}  // namespace vak
