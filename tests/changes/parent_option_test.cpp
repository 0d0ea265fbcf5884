// Finding the chosen option in a parent room the way the page display
// numbers options.
#include "changes/parent_option.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

// Four lines, two of them with a marker, stand before the body. Body line i therefore has index i
// + 4 in the room, and a search that started in the header would count options too many.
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
    // Stops the test on a mismatch, since the lines below read both values.
    ASSERT_EQ(found.has_value(), c.label.has_value()) << c.name;
    if (!found) continue;
    EXPECT_EQ(found->labelLine, *c.label) << c.name;
    EXPECT_EQ(found->linkLine, *c.label + 1) << c.name;
  }
}

// The one walk that lists every option finds what asking for each option
// in turn finds, on the rooms of the table above and more.
TEST(FindShownOptionTest, AllOptionsInOneWalkAgreeWithEachOne) {
  // Two bodies end before an option is complete; such an option must be left out of the list as
  // well.
  const RoomLines bodies[] = {
      {"text", "`O", "One", "1", "`O", "Two", "0"},
      {"go `Onow", "Inline", "0", "`O", "Two", "0"},
      {"`O`O", "A", "1", "B", "2"},
      {"`O", "`O", "1", "`O", "Two", "0"},
      {"``O", "`O", "One", "0"},
      {"end`", "O", "`O", "One", "0"},
      {"`O", "One", "1", "`O", "Two"},
      {"`O"},
      {},
  };
  for (const RoomLines& body : bodies) {
    const RoomLines lines = WithBody(body);
    std::vector<OptionLines> all{{99, 99}};  // what was there before is replaced
    FindShownOptions(lines, all);
    size_t option = 0;
    // Asks for options 1, 2 and so on until one is not found; option then holds how many there
    // are.
    while (std::optional<OptionLines> one = FindShownOption(lines, int(option) + 1)) {
      ASSERT_LT(option, all.size()) << body.size();
      EXPECT_EQ(all[option].labelLine, one->labelLine);
      EXPECT_EQ(all[option].linkLine, one->linkLine);
      ++option;
    }
    // The loop cannot notice surplus entries in the list, so the sizes are compared too.
    EXPECT_EQ(all.size(), option) << "options of a body of " << body.size() << " lines";
  }
}

TEST(FindShownOptionTest, OnlyTheFirst255CharactersAreWalked) {
  // The backtick is character 255 and the O is character 256, just past the walk, so this line
  // holds no marker. "One" and "1" are then plain text, and the first option is the one labelled
  // "Two" at index 8.
  RoomLines lines = WithBody({std::string(254, 'x') + "`O", "One", "1", "`O", "Two", "0"});
  std::optional<OptionLines> found = FindShownOption(lines, 1);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->labelLine, 8u);
}

}  // namespace
}  // namespace vak::test
