// Room files: names, colour lines, and rewrites that must lose nothing a
// caller wrote.
#include "store/room_file.h"

#include <gtest/gtest.h>

#include "platform/doorfs/dos_error.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

// The number is neither padded nor limited to positive rooms.
TEST(RoomFileNameTest, PlainDecimalNumber) {
  EXPECT_EQ(RoomFileName(12), "RM12.vak");
  EXPECT_EQ(RoomFileName(1), "RM1.vak");
  EXPECT_EQ(RoomFileName(-3), "RM-3.vak");
}

// The results follow from the character code, kept to one byte: digits and the codes below them
// lose 48, letters lose 55. So "A" is 65 - 55 = 10, "a" is 97 - 55 = 42, and a blank is 32 - 48 =
// -16, which wraps to 240. An empty line counts as code 255 and gives 255 - 55 = 200.
TEST(ColourFromLineTest, EveryKindOfFirstCharacter) {
  struct Case {
    std::string line;
    int colour;
  } cases[] = {
      {"0", 0},      {"7", 7},      {"9", 9},  {"A", 10},  {"F", 15},
      {"a", 42},     {"c", 44},     {"f", 47}, {"", 200},  {" ", 240},
      {"7ab", 7},    {"Cyan", 12},  {"G", 16}, {"/", 255}, {std::string(1, '\0'), 200},
      {"\x01", 209}, {"\xFF", 200}, {"z", 67},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourFromLine(c.line), c.colour) << '"' << c.line << '"';
}

TEST(ColourFromLineTest, LowerCaseIsTheCapitalBlinking) {
  for (char letter = 'a'; letter <= 'f'; ++letter) {
    // A small letter's code is 32 above its capital's, which leaves the low four bits alone: "a"
    // gives 42 = 2 * 16 + 10 and "A" gives 10.
    int lower = ColourFromLine(std::string(1, letter));
    int upper = ColourFromLine(std::string(1, static_cast<char>(letter - 32)));
    EXPECT_EQ(lower % 16, upper) << letter;
    EXPECT_GE(lower, 16) << letter;
  }
}

TEST(FirstCharCodeTest, EmptyAndNulAre255) {
  EXPECT_EQ(FirstCharCode(""), 255);
  // The length is given because a string_view made from the bare literal would end at the NUL and
  // be empty, which is the case above.
  EXPECT_EQ(FirstCharCode(std::string_view("\0x", 2)), 255);
  EXPECT_EQ(FirstCharCode("A"), 65);
  EXPECT_EQ(FirstCharCode("\xE9t\xE9"), 0xE9);
}

// What a room file holds on disk, what ReadRoomLines makes of it, and what
// a rewrite puts back.
struct RoundTrip {
  const char* name;
  // The raw bytes; rewritten differs from them where the last line had no CR LF, where a lone CR
  // ended a line or where Ctrl-Z cut the file off.
  std::string disk;
  RoomLines lines;
  std::string rewritten;
};

std::vector<RoundTrip> RoundTrips() {
  std::string longLine(300, 'x');
  // A different last character shows whether the end of the line survived.
  longLine[299] = 'y';
  std::string control;
  // CR and Ctrl-Z (26) are left out because they end a line or the file. LF stays in: without a CR
  // before it, it is part of the line.
  for (int c = 0; c < 32; ++c)
    if (c != '\r' && c != 26) control += static_cast<char>(c);
  std::string high;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int c = 127; c < 256; ++c) high += static_cast<char>(c);
  return {
      {"empty file", "", {""}, "\r\n"},
      {"header only", "7\r\nT\r\nE\r\nA\r\n", {"7", "T", "E", "A"}, "7\r\nT\r\nE\r\nA\r\n"},
      {"long line kept whole", longLine + "\r\nB\r\n", {longLine, "B"}, longLine + "\r\nB\r\n"},
      {"lone LF is part of the line", "a\nb\r\nc\r\n", {"a\nb", "c"}, "a\nb\r\nc\r\n"},
      {"no end on the last line", "a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
      {"Ctrl-Z ends the file",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"},
       "a\r\nb\r\n"},
      {"CR without LF ends a line", "a\rb\r\n", {"a", "b"}, "a\r\nb\r\n"},
      {"control bytes", control + "\r\n", {control}, control + "\r\n"},
      {"high bytes", high + "\r\n", {high}, high + "\r\n"},
      {"empty last line", "a\r\n\r\n", {"a", ""}, "a\r\n\r\n"},
  };
}

TEST(RoomLinesTest, ReadAndRewriteByTheLineRules) {
  for (const RoundTrip& c : RoundTrips()) {
    TempDoor door;
    door.Write("RM1.vak", c.disk);
    RoomLines lines = ReadRoomLines(door.dir(), "RM1.vak");
    EXPECT_EQ(lines, c.lines) << c.name;
    // Written under another spelling than the file has; the checks below want the one file under
    // its old name and no second one beside it.
    WriteRoomLines(door.dir(), "rm1.VAK", lines);
    EXPECT_EQ(door.Read("RM1.vak"), c.rewritten) << c.name;
    EXPECT_EQ(door.Names(), std::vector<std::string>{"RM1.vak"}) << c.name;
  }
}

TEST(RoomLinesTest, RoomOfManyLinesSurvivesARewrite) {
  TempDoor door;
  std::vector<std::string> body;
  for (int i = 0; i < 146; ++i) body.push_back("line " + std::to_string(i));
  door.WriteRoom(4, "Tall", body, {{"On", "5"}});
  std::string before = door.Read("RM4.VAK");
  RoomLines lines = ReadRoomLines(door.dir(), RoomFileName(4));
  // Four header lines, 146 body lines and three for the option (marker, label, link) make 153.
  EXPECT_EQ(lines.size(), 153u);
  WriteRoomLines(door.dir(), RoomFileName(4), lines);
  EXPECT_EQ(door.Read("RM4.VAK"), before);
}

TEST(RoomLinesTest, MissingRoomStopsWithFileNotFound) {
  TempDoor door;
  EXPECT_EQ(RunTimeErrorCode([&] { ReadRoomLines(door.dir(), "RM9.vak"); }), dos::kFileNotFound);
}

TEST(RoomLinesTest, ReadOnlyRoomIsRefusedAndKept) {
  TempDoor door;
  door.Write("RM2.VAK", "old\r\n");
  // Without the read-only mode the write would be expected to succeed, so a failed chmod ends the
  // test.
  ASSERT_EQ(::chmod((door.path() + "/RM2.VAK").c_str(), 0444), 0);
  EXPECT_EQ(RunTimeErrorCode([&] { WriteRoomLines(door.dir(), "RM2.vak", {"new"}); }),
            dos::kAccessDenied);
  EXPECT_EQ(door.Read("RM2.VAK"), "old\r\n");
}

// Options are found where callers see them, so that every link a caller
// can follow is one the changes to rooms can find.
TEST(FindRoomOptionsTest, OptionsWhereTheDisplayShowsThem) {
  struct Case {
    const char* name;
    RoomLines body;                  // after the four header lines
    std::vector<size_t> labelLines;  // index of each option's label line
  };
  const Case cases[] = {
      {"marker lines", {"text", "`O", "One", "1", "`O", "Two", "0"}, {6, 9}},
      {"a marker at the end of a line", {"A draught. `O", "Slip through", "5"}, {5}},
      {"a marker inside a line", {"go `Onow", "Inline", "0", "`O", "Two", "0"}, {5, 8}},
      {"two markers in one line", {"`O`O", "A", "1", "B", "2"}, {5, 7}},
      {"labels and links are never walked",
       {"text `O inside", "`O", "North", "3", " `O", "`o", "`O", "", "0"},
       {5, 9}},
      {"two backticks then O are no marker", {"``O", "`O", "One", "0"}, {6}},
      {"a backtick ending a line takes no code", {"end`", "O", "`O", "One", "0"}, {7}},
      {"a small o is no option", {"`o", "x", "y"}, {}},
      {"a marker in the last line", {"text", "`O"}, {6}},
      {"a marker before the last line", {"`O", "One"}, {5}},
      {"two markers at the end of the file", {"`O`O", "One"}, {5, 7}},
      {"past the first 255 characters", {std::string(255, 'x') + "`O", "One", "1"}, {}},
      {"within the first 255 characters", {std::string(253, 'x') + "`O", "One", "1"}, {5}},
  };
  for (const Case& c : cases) {
    RoomLines lines = {"7", "Title `O", "7", "`O"};  // header markers are not options
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    std::vector<size_t> labels;
    for (const OptionLines& option : FindRoomOptions(lines)) {
      EXPECT_EQ(option.linkLine, option.labelLine + 1) << c.name;
      labels.push_back(option.labelLine);
    }
    EXPECT_EQ(labels, c.labelLines) << c.name;
  }
}

// Nothing but blanks is link 0, but a first word that is no number gives no value at all, so "x"
// can be told apart from "0".
TEST(ShownLinkTest, FirstWordAsTheDisplayReadsIt) {
  const std::pair<std::string, std::optional<RoomNumber>> cases[] = {
      {"0", 0},   {"13", 13}, {" 7", 7},           {"7 rest", 7},       {"", 0},
      {"   ", 0}, {"-3", -3}, {"x", std::nullopt}, {"5x", std::nullopt}};
  for (const auto& [line, link] : cases) EXPECT_EQ(ShownLink(line), link) << line;
}

TEST(OptionEntryTest, EntryLinesAndLinkComparison) {
  EXPECT_EQ(OptionEntryLines({"Go north", -3}),
            (std::array<std::string, 3>{"`O", "Go north", "-3"}));
  EXPECT_EQ(OptionEntryLines({"", 0})[2], "0");
  EXPECT_TRUE(LinkLineIs("5", 5));
  // LinkLineIs compares text with the plain decimal form, so " 5" is no match even though
  // ShownLink skips leading blanks.
  for (const char* line : {" 5", "05", "5 ", "+5", "$5", ""})
    EXPECT_FALSE(LinkLineIs(line, 5)) << line;
  EXPECT_TRUE(LinkLineIs("-3", -3));
}

}  // namespace
}  // namespace vak::test
