// Reading door text files by the DOS rules: line ends, Ctrl-Z, the 255 cut
// and integers that cross lines.
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/doorfs/dos_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

class TextFileTest : public ::testing::Test {
 protected:
  TempDoor door;

  // Every line of a file as ReadWholeLine gives them.
  std::vector<std::string> LinesOf(std::string_view bytes) {
    door.Write("T.TXT", bytes);
    TextFileReader reader(door.dir(), "t.txt");
    std::vector<std::string> lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadWholeLine());
    return lines;
  }

  int16_t FirstInteger(std::string_view bytes) {
    door.Write("N.TXT", bytes);
    TextFileReader reader(door.dir(), "N.TXT");
    return reader.ReadFileInteger();
  }
};

using Lines = std::vector<std::string>;

TEST_F(TextFileTest, LineEnds) {
  EXPECT_EQ(LinesOf("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(LinesOf("a\rb\r"), (Lines{"a", "b"}));
  EXPECT_EQ(LinesOf("a\r\r\nb"), (Lines{"a", "", "b"}));
  // Only one LF after a CR is part of the line end.
  EXPECT_EQ(LinesOf("a\r\n\nb"), (Lines{"a", "\nb"}));
  // A file written with LF alone reads as one line.
  EXPECT_EQ(LinesOf("a\nb\nc\n"), (Lines{"a\nb\nc\n"}));
  EXPECT_EQ(LinesOf("last line without end"), (Lines{"last line without end"}));
  EXPECT_EQ(LinesOf(""), (Lines{}));
}

TEST_F(TextFileTest, CtrlZEndsTheFile) {
  EXPECT_EQ(LinesOf("a\r\nb\x1a"
                    "c\r\nd\r\n"),
            (Lines{"a", "b"}));
  EXPECT_EQ(LinesOf("\x1a"
                    "a\r\n"),
            (Lines{}));
}

TEST_F(TextFileTest, FileLineIsCutAt255AndWholeLineIsNot) {
  std::string longLine(300, 'x');
  longLine[254] = 'A';
  longLine[255] = 'B';
  door.Write("LONG.TXT", longLine + "\r\nnext\r\n");
  TextFileReader cut(door.dir(), "LONG.TXT");
  std::string line = cut.ReadFileLine();
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.back(), 'A');
  EXPECT_EQ(cut.ReadFileLine(), "next");
  EXPECT_EQ(cut.ReadFileLine(), "");  // at the end: an empty text

  TextFileReader whole(door.dir(), "LONG.TXT");
  EXPECT_EQ(whole.ReadWholeLine(), longLine);
  EXPECT_EQ(whole.ReadWholeLine(), "next");
}

TEST_F(TextFileTest, LinesAcrossReadBuffers) {
  // CR and LF fall on either side of a buffer boundary somewhere among
  // these line lengths; every line must come back whole.
  std::vector<std::string> lines;
  std::string bytes;
  for (int i = 0; i < 400; ++i) {
    lines.push_back(std::string(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26)));
    bytes += lines.back() + "\r\n";
  }
  EXPECT_GT(bytes.size(), 3 * 4096u);
  EXPECT_EQ(LinesOf(bytes), lines);

  std::string huge(20000, 'h');
  EXPECT_EQ(LinesOf(huge + "\r\nz"), (Lines{huge, "z"}));
}

TEST_F(TextFileTest, SkipLineLeavesTheNextLine) {
  door.Write("S.TXT", "5 extra words\r\nsecond\r\n");
  TextFileReader reader(door.dir(), "S.TXT");
  EXPECT_EQ(reader.ReadFileInteger(), 5);
  EXPECT_EQ(reader.ReadWholeLine(), " extra words");  // the reader stands after the number
  EXPECT_EQ(reader.ReadWholeLine(), "second");
}

TEST_F(TextFileTest, IntegersCrossBlanksAndLines) {
  EXPECT_EQ(FirstInteger("\r\n5\r\n"), 5);
  EXPECT_EQ(FirstInteger(" \t\r\n\r\n  -12  \r\n"), -12);
  EXPECT_EQ(FirstInteger("$1F\r\n"), 31);
  EXPECT_EQ(FirstInteger("65537"), 1);
  EXPECT_EQ(FirstInteger(""), 0);
  EXPECT_EQ(FirstInteger("\r\n  \r\n"), 0);
  EXPECT_EQ(FirstInteger("\x1a"
                         "7"),
            0);

  door.Write("TWO.TXT", "3\r\n\r\n4\r\n");
  TextFileReader reader(door.dir(), "TWO.TXT");
  EXPECT_EQ(reader.ReadFileInteger(), 3);
  EXPECT_EQ(reader.ReadFileInteger(), 4);
  EXPECT_EQ(reader.ReadFileInteger(), 0);
}

TEST_F(TextFileTest, AWordThatIsNoNumberIsError106) {
  for (std::string bytes : {"5x\r\n", "abc", "$\r\n", "-\r\n", "2147483648\r\n"}) {
    try {
      FirstInteger(bytes);
      ADD_FAILURE() << bytes << " was read as a number";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code(), dos::kInvalidNumericFormat) << bytes;
    }
  }
}

TEST_F(TextFileTest, MissingFileIsError2) {
  try {
    TextFileReader reader(door.dir(), "NOPE.TXT");
    ADD_FAILURE() << "opened a missing file";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), dos::kFileNotFound);
  }
}

}  // namespace
}  // namespace vak::test
