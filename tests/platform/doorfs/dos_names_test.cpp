// DOS names as pure functions: case-blind matching, 8.3 wildcards, paths.
#include "platform/doorfs/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vak::test {
namespace {

struct PatternCase {
  std::string name;
  std::string pattern;
  bool matches;
};

class DosPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DosPatternTest, Matches) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosPatternTest,
    ::testing::Values(
        // Case-blind in both name and pattern.
        PatternCase{"RM12.VAK", "RM*.VAK", true}, PatternCase{"rm12.vak", "RM*.VAK", true},
        PatternCase{"Rm12.Vak", "rm*.vak", true}, PatternCase{"SPRING.PAK", "*.pak", true},
        PatternCase{"WORK0.VAK", "RM*.VAK", false}, PatternCase{"RM12.VAKX", "RM*.VAK", false},
        PatternCase{"RM12.VA", "RM*.VAK", false}, PatternCase{"RM12", "RM*.VAK", false},
        // "*.*" takes every name, with an extension or without.
        PatternCase{"VAK.DAT", "*.*", true}, PatternCase{"README", "*.*", true},
        // "*" alone and "*." take only names without an extension.
        PatternCase{"README", "*", true}, PatternCase{"README.TXT", "*", false},
        PatternCase{"README", "*.", true}, PatternCase{"README.TXT", "*.", false},
        // '?' takes one character, or none at the end of a part.
        PatternCase{"RM1.VAK", "RM?.VAK", true}, PatternCase{"RM12.VAK", "RM?.VAK", false},
        PatternCase{"RM.VAK", "RM?.VAK", true}, PatternCase{"RM12.VAK", "RM??.VAK", true},
        PatternCase{"RM1.VAK", "RM??.VAK", true}, PatternCase{"RM1.VAK", "RM?1.VAK", false},
        PatternCase{"X.PA", "*.PA?", true}, PatternCase{"X.PAK", "*.P?K", true},
        // After '*' the rest of that part of the pattern is not looked at.
        PatternCase{"RM12.VAK", "R*X.VAK", true}, PatternCase{"EXACT.VAK", "exact.vak", true},
        PatternCase{"EXACT.VAK", "exact", false},
        // Hidden and temporary files stay out of the program's patterns.
        PatternCase{".hidden", "*.*", false}, PatternCase{".rm1.vak", "*.VAK", false},
        PatternCase{"~VAK00000001.TMP", "*.VAK", false},
        PatternCase{"~VAK00000001.TMP", "RM*.VAK", false}));

TEST(DosNamesTest, SameNameIgnoringCase) {
  EXPECT_TRUE(SameNameIgnoringCase("Vak.dat", "VAK.DAT"));
  EXPECT_TRUE(SameNameIgnoringCase("vak.cfg", "VaK.CfG"));
  EXPECT_FALSE(SameNameIgnoringCase("VAK.DAT", "VAK.DA"));
  EXPECT_FALSE(SameNameIgnoringCase("RM1.VAK", "RM2.VAK"));
}

TEST(DosNamesTest, SplitDosPath) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(SplitDosPath("PACK\\SPRING.PAK"), (Parts{"PACK", "SPRING.PAK"}));
  EXPECT_EQ(SplitDosPath("pack/spring.pak"), (Parts{"pack", "spring.pak"}));
  EXPECT_EQ(SplitDosPath("\\COMMAND.COM "), (Parts{"COMMAND.COM"}));
  EXPECT_EQ(SplitDosPath("PACK \\X.PAK  "), (Parts{"PACK", "X.PAK"}));
  EXPECT_EQ(SplitDosPath(""), Parts{});
  // Names are used up to 79 characters.
  std::string longName(100, 'N');
  EXPECT_EQ(SplitDosPath(longName), (Parts{std::string(79, 'N')}));
}

}  // namespace
}  // namespace vak::test
