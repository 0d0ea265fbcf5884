// Finding the chosen option in a parent room the way the page display
// numbers options.
#include "authoring/parent_option.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

// Builds rooms as lists of lines and checks which line indexes FindShownOption gives for an option
// number. Title and author both hold a marker here, so a search that began in the header would
// count two options too many. WithBody puts the body after these four lines, so body line i has
// index i + 4.
const RoomLines kHeader = {"7", "Title `O", "7", "`O"};

RoomLines WithBody(RoomLines body) {
  RoomLines lines = kHeader;
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

TEST(FindShownOptionTest, OptionsAsTheDisplayNumbersThem) {
  struct Case {
    const char* name;
    RoomLines body;
    int option;
    std::optional<size_t> label;  // index of the label line
  };
  const Case cases[] = {
      {"marker lines", {"text", "`O", "One", "1", "`O", "Two", "0"}, 2, 9},
      {"header markers do not count", {"`O", "One", "1"}, 1, 5},
      {"a marker inside a body line", {"go `Onow", "Inline", "0", "`O", "Two", "0"}, 2, 8},
      {"two markers in one line", {"`O`O", "A", "1", "B", "2"}, 2, 7},
      {"a label that looks like a marker is a label", {"`O", "`O", "1", "`O", "Two", "0"}, 2, 8},
      {"two backticks then O are no marker", {"``O", "`O", "One", "0"}, 1, 6},
      {"a backtick ending a line", {"end`", "O", "`O", "One", "0"}, 1, 7},
      {"fewer options", {"`O", "One", "1"}, 2, std::nullopt},
      {"link line missing", {"`O", "One"}, 1, std::nullopt},
      {"label line missing", {"`O"}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<OptionLines> found = FindShownOption(WithBody(c.body), c.option);
    // Must stop the test on a mismatch, because the label is dereferenced below.
    ASSERT_EQ(found.has_value(), c.label.has_value()) << c.name;
    if (!found) continue;
    EXPECT_EQ(found->labelLine, *c.label) << c.name;
    EXPECT_EQ(found->linkLine, *c.label + 1) << c.name;
  }
}

TEST(FindShownOptionTest, OnlyTheFirst255CharactersAreWalked) {
  // The backtick is character 255 and its O character 256, so the pair is cut and makes no marker.
  // "One" and "1" are then plain text, and the first option is "Two" at index 8.
  RoomLines lines = WithBody({std::string(254, 'x') + "`O", "One", "1", "`O", "Two", "0"});
  std::optional<OptionLines> found = FindShownOption(lines, 1);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->labelLine, 8u);
}

}  // namespace
}  // namespace vak::test
