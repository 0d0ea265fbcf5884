// At start-up, before the main menu, an interrupted change of the rooms is
// completed or rolled back, and the sysop is told what was done on a
// cleared screen.
#include <gtest/gtest.h>

#include "shell/program.h"
#include "store/journal.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

using JournalStartUpTest = ConsoleTest;

TEST_F(JournalStartUpTest, StartUpSaysWhatItDidOnAClearedScreen) {
  door.WriteCount(7, 4, 5, 6);
  door.WriteRoom(4, "Four", {}, {{"a", "1"}});
  door.Write(std::string(kJournalFolder) + "/MANIFEST", "VAKJRNL 1\r\nOP\tdeletion of room 4\r\n");
  console.WriteText("left over");
  std::vector<std::string> shown;
  io.onWait = [&](const Screen& s) {
    if (shown.empty()) shown = {test::Row(s, 1), test::Row(s, 2), test::Row(s, 3)};
  };
  io.Type(" q");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       " The interrupted deletion of room 4 was rolled back; no room was changed.",
                       " Press any key to continue.", ""}));
  EXPECT_FALSE(door.Exists("~VAKJRNL"));
}

}  // namespace
}  // namespace vak::test
