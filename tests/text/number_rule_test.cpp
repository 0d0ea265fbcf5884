// The number rule on typed answers and data file lines, and decimal output.
#include "text/number_rule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vak::test {
namespace {

struct NumberCase {
  std::string text;
  std::optional<int16_t> value;  // nothing: the text is refused
};

class NumberRuleTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRuleTest, ParsesByTheRule) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

constexpr std::nullopt_t kFails = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRuleTest,
    ::testing::Values(
        // Blanks, signs and the two bases.
        NumberCase{" 12", 12}, NumberCase{"   -12", -12}, NumberCase{"12 ", kFails},
        NumberCase{"+7", 7}, NumberCase{"-0", 0}, NumberCase{"0012", 12}, NumberCase{"$1F", 31},
        NumberCase{"$1f", 31}, NumberCase{"-$1", -1}, NumberCase{"+$10", 16},
        // Nothing to take, or something left over.
        NumberCase{"", kFails}, NumberCase{"   ", kFails}, NumberCase{"-", kFails},
        NumberCase{"+", kFails}, NumberCase{"$", kFails}, NumberCase{"-$", kFails},
        NumberCase{"abc", kFails}, NumberCase{"12abc", kFails}, NumberCase{"1 2", kFails},
        NumberCase{"- 5", kFails}, NumberCase{"$G", kFails}, NumberCase{"0x1F", kFails},
        NumberCase{"\t5", kFails}, NumberCase{"5\r", kFails}, NumberCase{"1.5", kFails},
        // The 16-bit edges: values beyond them wrap instead of failing.
        NumberCase{"32767", 32767}, NumberCase{"32768", -32768}, NumberCase{"-32768", -32768},
        NumberCase{"-32769", 32767}, NumberCase{"65535", -1}, NumberCase{"65536", 0},
        NumberCase{"65548", 12}, NumberCase{"131077", 5}, NumberCase{"-65536", 0},
        // The 32-bit edges: beyond them the text is refused.
        NumberCase{"2147483647", -1}, NumberCase{"2147483648", kFails},
        NumberCase{"-2147483648", 0}, NumberCase{"-2147483649", kFails},
        NumberCase{"99999999999999999999999", kFails},
        // Hexadecimal takes up to 32 bits; eight F digits are -1.
        NumberCase{"$7FFF", 32767}, NumberCase{"$8000", -32768}, NumberCase{"$FFFF", -1},
        NumberCase{"$10000", 0}, NumberCase{"$FFFFFFFF", -1}, NumberCase{"$7FFFFFFF", -1},
        NumberCase{"$100000000", kFails}, NumberCase{"$FFFFFFFFF", kFails}));

TEST(ParseIntegerWordTest, TakesNoLeadingBlanks) {
  EXPECT_EQ(ParseIntegerWord("5"), 5);
  EXPECT_EQ(ParseIntegerWord(" 5"), std::nullopt);
}

// The command line's reading: decimal alone, whatever the leading zeros,
// and never wrapped, so that 65537 is not taken for room 1.
TEST(ParseDecimalTest, DecimalOnlyAndExact) {
  const std::pair<std::string, std::optional<int32_t>> cases[] = {
      {"010", 10},   {"08", 8},          {"+12", 12},          {"-3", -3},
      {"0", 0},      {"65537", 65537},   {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},  {"2147483648", kFails}, {"0x10", kFails},
      {"$10", kFails}, {" 5", kFails},   {"5 ", kFails},       {"", kFails},
      {"+", kFails}, {"-", kFails},      {"1e3", kFails},      {"+-1", kFails},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseDecimal(text), value) << '"' << text << '"';
}

TEST(FormatIntegerTest, PlainDecimal) {
  EXPECT_EQ(FormatInteger(0), "0");
  EXPECT_EQ(FormatInteger(13), "13");
  EXPECT_EQ(FormatInteger(-32768), "-32768");
  EXPECT_EQ(FormatInteger(32767), "32767");
}

}  // namespace
}  // namespace vak::test
