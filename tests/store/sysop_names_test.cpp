// The sysop names file: which lines count, the separator character, and
// the last line of a key winning.
#include "store/sysop_names.h"

#include <gtest/gtest.h>

#include "platform/doorfs/dos_error.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

// A key counts only at the very start of a line and in exactly these capitals. The one character
// after it is dropped, whatever it is, and the rest is the value untouched: "SYSOPFIRSTNAME Ann"
// loses the N and leaves "AME Ann", and of two blanks the second stays in the value.
TEST(SysopNamesTest, KeyRules) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string first;
    std::string last;
  } cases[] = {
      {"blank separator", {"SYSOPFIRST Ann", "SYSOPLAST Lee"}, "Ann", "Lee"},
      {"equals separator", {"SYSOPFIRST=Ann", "SYSOPLAST=Lee"}, "Ann", "Lee"},
      {"any separator", {"SYSOPFIRSTxAnn"}, "Ann", ""},
      {"blanks in the value kept", {"SYSOPFIRST  Ann Marie  "}, " Ann Marie  ", ""},
      {"key in other capitals", {"SysopFirst Ann", "sysoplast Lee"}, "", ""},
      {"blank before the key", {" SYSOPFIRST Ann", "\tSYSOPLAST Lee"}, "", ""},
      {"bare key", {"SYSOPLAST"}, "", ""},
      {"key and one character", {"SYSOPLAST=", "SYSOPFIRST "}, "", ""},
      {"longer key", {"SYSOPFIRSTNAME Ann"}, "AME Ann", ""},
      {"longer last key", {"SYSOPLASTNAME=Lee"}, "", "AME=Lee"},
      {"later line wins", {"SYSOPLAST Lee", "OTHER", "SYSOPLAST Kim"}, "", "Kim"},
      {"later empty line wins", {"SYSOPFIRST Ann", "SYSOPFIRST"}, "", ""},
      {"no keys at all", {"BAUD 2400", ""}, "", ""},
  };
  for (const Case& c : cases) {
    // A new directory for each row, so no row can read the file of the one before.
    TempDoor door;
    door.WriteLines("VAK.CFG", c.lines);
    SysopNames names = ReadSysopNames(door.dir());
    EXPECT_EQ(names.firstName, c.first) << c.name;
    EXPECT_EQ(names.lastName, c.last) << c.name;
  }
}

// The site's title comes from the same file by the same rules.
TEST(SysopNamesTest, DoorAndBoardNames) {
  // No row here expects an error for an absent key: a name without a line of its own comes back
  // empty.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string door;
    std::string board;
  } cases[] = {
      {"both", {"BBSNAME The Brass Lantern", "SYSOPFIRST Ann", "DOORTITLE Hollowhour"},
       "Hollowhour", "The Brass Lantern"},
      {"any separator, blanks kept", {"DOORTITLE=Hollow ", "BBSNAME:Lantern"}, "Hollow ", "Lantern"},
      {"other capitals", {"DoorTitle Hollow", "bbsname Lantern"}, "", ""},
      {"later line wins", {"DOORTITLE Old", "DOORTITLE New"}, "New", ""},
      {"the sysop's names are not the door's", {"SYSOPFIRST Ann", "SYSOPLAST Lee"}, "", ""},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.WriteLines("VAK.CFG", c.lines);
    DoorNames names = ReadDoorNames(door.dir());
    EXPECT_EQ(names.doorTitle, c.door) << c.name;
    EXPECT_EQ(names.boardName, c.board) << c.name;
  }
}

// These rows give the raw bytes, because WriteLines would end every line with CR LF and hide the
// shapes under test. In the long row the line is cut at 255 characters: the key takes 10 and the
// separator 1, which leaves 244 for the value. A lone LF ends no line, so the second key there
// becomes part of the first value.
TEST(SysopNamesTest, FileShapes) {
  struct Case {
    const char* name;
    std::string disk;
    std::string first;
  } cases[] = {
      {"empty file", "", ""},
      {"no line end", "SYSOPFIRST Ann", "Ann"},
      {"lone LF keeps one line", "SYSOPFIRST Ann\nSYSOPLAST Lee\r\n", "Ann\nSYSOPLAST Lee"},
      {"value cut at 255", "SYSOPFIRST " + std::string(300, 'n') + "\r\n", std::string(244, 'n')},
      {"Ctrl-Z ends the file", "SYSOPFIRST Ann\r\n\x1ASYSOPFIRST Bo\r\n", "Ann"},
  };
  for (const Case& c : cases) {
    TempDoor door;
    // Written in small letters, unlike in the tests above, so the rows also show that the file is
    // found under either spelling.
    door.Write("vak.cfg", c.disk);
    EXPECT_EQ(ReadSysopNames(door.dir()).firstName, c.first) << c.name;
  }
}

TEST(SysopNamesTest, MissingFileStopsWithFileNotFound) {
  TempDoor door;
  // RunTimeErrorCode gives 0 when nothing is thrown, so a missing file treated like an empty one
  // would fail here.
  EXPECT_EQ(RunTimeErrorCode([&] { ReadSysopNames(door.dir()); }), dos::kFileNotFound);
}

}  // namespace
}  // namespace vak::test
