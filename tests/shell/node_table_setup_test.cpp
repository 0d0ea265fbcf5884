// The node table set-up as the sysop sees it, and the exact table it
// writes for the answers given.
#include "shell/node_table_setup.h"

#include <optional>

#include "platform/doorfs/file_lock.h"
#include "shell/program.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

// The leading blank puts the 55 line characters in columns 2 to 56, the two ends whose colour is
// checked below.
const std::string kLine = " " + std::string(55, '\xC4');
// Both questions keep their trailing blank here, because a typed answer starts right after it; to
// compare with a row that has no answer yet, pass them through Shown first.
const std::string kNonLocal = " How many non-local nodes are you running? (DEFAULT 1) : ";
const std::string kLocal = " How many local nodes are you running? (DEFAULT 1) : ";

// The questions as a screen row shows them, trailing blank dropped.
std::string Shown(const std::string& question) {
  return question.substr(0, question.size() - 1);
}

// The table of a number of free entries.
std::string FreeTable(int entries) {
  // An entry is two lines of 0, so FreeTable(1) is "0", "0", "END". With no entries the loop does
  // not run and the table is the END line alone.
  std::string bytes;
  for (int i = 0; i < entries; ++i) bytes += "0\r\n0\r\n";
  return bytes + "END\r\n";
}

class NodeTableSetupTest : public ConsoleTest {
 protected:
  void SetUp() override { console.SetTextColour(9); }  // as the main menu leaves it
};

// The expected counts are the sum of both answers, with 1 for an empty answer and no entries for a
// negative sum. They also fix 16-bit wrapping: 32767 + 1 becomes -32768 and gives 0 entries,
// -32768 + -32767 = -65535 becomes 1, and 65537 counts as 1, which with the default 1 makes 2.
// "$A" is read as hexadecimal 10.
TEST_F(NodeTableSetupTest, AnswersGiveTheTable) {
  struct Case {
    const char* nonLocal;
    const char* local;
    int entries;
  } cases[] = {
      {"", "", 2},      {"3", "0", 3},   {"0", "0", 0},     {"-1", "1", 0},
      {"$A", "0", 10},  {" 4", "+2", 6}, {"32767", "1", 0}, {"-32768", "-32767", 1},
      {"65537", "", 2}, {"-5", "", 0},
  };
  for (const Case& c : cases) {
    // Each case gets its own script, console and door, so that no table from an earlier case is
    // there to be replaced.
    ScriptedIo script;
    script.TypeLine(c.nonLocal);
    script.TypeLine(c.local);
    Console caseConsole(script);
    TempDoor caseDoor;
    Session caseSession{caseConsole, caseDoor.dir()};
    SetUpNodeTable(caseSession);
    EXPECT_EQ(caseDoor.Read("NODES.VAK"), FreeTable(c.entries)) << c.nonLocal << " + " << c.local;
    // Both answers were used up; the run ended without a further key because no old table was
    // there to ask about.
    EXPECT_EQ(script.KeysLeft(), 0u);
  }
}

TEST_F(NodeTableSetupTest, ScreenAfterTwoDefaults) {
  io.Type("\r\r");
  SetUpNodeTable(session);
  EXPECT_EQ(ScreenText(), "\n" + kLine + "\n\n\n" + Shown(kNonLocal) + "\n" + Shown(kLocal));
  for (int column : {2, 56}) EXPECT_EQ(ColourAt(column, 2), 9) << column;
  EXPECT_EQ(ColourAt(2, 5), 9);
  EXPECT_EQ(ColourAt(2, 6), 9);
  // The Enter after the second answer on row 6 leaves the cursor at the start of row 7.
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), 7);
}

TEST_F(NodeTableSetupTest, RejectedAnswerAsksAgainOnTheNextRow) {
  // A blank after the number is refused, although the table test above accepts one before it. The
  // last answer is too large even for 32 bits, while 65537 above is merely wrapped.
  for (const char* answer : {"abc", "12 ", "-", "$", "1.5", "99999999999"}) io.TypeLine(answer);
  io.TypeLine("2");
  io.TypeLine("x");
  io.TypeLine("1");
  SetUpNodeTable(session);
  EXPECT_EQ(Row(5), kNonLocal + "abc");
  // The answer was "12 "; its trailing blank does not show in the row text.
  EXPECT_EQ(Row(6), kNonLocal + "12");
  EXPECT_EQ(Row(7), kNonLocal + "-");
  EXPECT_EQ(Row(8), kNonLocal + "$");
  EXPECT_EQ(Row(9), kNonLocal + "1.5");
  EXPECT_EQ(Row(10), kNonLocal + "99999999999");
  EXPECT_EQ(Row(11), kNonLocal + "2");
  EXPECT_EQ(Row(12), kLocal + "x");
  EXPECT_EQ(Row(13), kLocal + "1");
  // Refused answers add nothing: 2 + 1 gives three entries. The refusal of "x" repeated only the
  // second question.
  EXPECT_EQ(door.Read("NODES.VAK"), FreeTable(3));
}

TEST_F(NodeTableSetupTest, OldClaimsAreClearedUnderTheExistingName) {
  // Four entries, the second of them claimed by 7 and 1, which is why a "y" follows the two
  // answers. The new table is shorter, so leftover bytes of the old one would show in the
  // comparison.
  door.WriteLines("nodes.vak", {"12", "2", "7", "1", "0", "0", "0", "0", "END"});
  io.Type("1\r0\ry");
  SetUpNodeTable(session);
  EXPECT_EQ(door.Read("nodes.vak"), FreeTable(1));
  // The lower-case name is kept and no second NODES.VAK appears beside it; the lock file stays
  // behind.
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"NODES.LCK", "nodes.vak"}));
}

// A claim that may be live is freed only when the sysop says so; one left
// by a crash (node 0 without another copy writing) needs no question.
TEST_F(NodeTableSetupTest, AsksBeforeFreeingAClaimThatMayBeLive) {
  const std::string kQuestion =
      " A node may be writing a page; a new table frees its claim. Continue? [Y/N] :";
  struct Case {
    const char* name;
    // Two lines for each node, starting with node 0: in "0", "0", "7", "1" the claim is that of
    // node 1.
    std::vector<std::string> table;
    bool anotherCopyWrites;  // holds WORK0.LCK
    const char* key;         // "" when no question is due
    bool written;
  } cases[] = {
      {"node 1 writing, y", {"0", "0", "7", "1", "END"}, false, "y", true},
      {"node 1 writing, Y", {"0", "0", "7", "1", "END"}, false, "Y", true},
      {"node 1 writing, n", {"0", "0", "7", "1", "END"}, false, "n", false},
      {"node 1 writing, Enter", {"0", "0", "7", "1", "END"}, false, "\r", false},
      {"another copy writing", {"12", "2", "0", "0", "END"}, true, "x", false},
      {"node 0 left by a crash", {"12", "2", "0", "0", "END"}, false, "", true},
      {"no claim", {"0", "0", "0", "0", "END"}, false, "", true},
  };
  for (const Case& c : cases) {
    TempDoor caseDoor;
    caseDoor.WriteLines("NODES.VAK", c.table);
    // Lives until the end of the iteration, so the lock is held during the whole set-up, and is
    // released before caseDoor is destroyed.
    std::optional<FileLock> otherCopy;
    if (c.anotherCopyWrites) otherCopy.emplace(caseDoor.dir(), "WORK0.LCK");
    const std::string old = caseDoor.Read("NODES.VAK");
    // Two defaults, hence FreeTable(2) when the table is written. Where the key is "", an
    // unexpected question would find the script at its end and throw InputEnded.
    ScriptedIo script("\r\r" + std::string(c.key));
    Console caseConsole(script);
    Session caseSession{caseConsole, caseDoor.dir()};
    caseConsole.SetTextColour(9);
    std::string asked;
    script.onWait = [&](const Screen& s) {
      // The two questions take rows 5 and 6, so this one is due on row 7. It is caught while the
      // program waits, before the key is handled.
      if (test::Row(s, 7) == kQuestion) asked = test::Row(s, 7);
    };
    SetUpNodeTable(caseSession);
    EXPECT_EQ(asked.empty(), std::string(c.key).empty()) << c.name;
    // Only y and Y let the table be written; n, Enter and x each leave the old bytes as they were.
    EXPECT_EQ(caseDoor.Read("NODES.VAK"), c.written ? FreeTable(2) : old) << c.name;
    EXPECT_EQ(script.KeysLeft(), 0u) << c.name;
  }
}

TEST_F(NodeTableSetupTest, InputEndingMidwayWritesNothing) {
  // Answers the first question only. The second finds no input, and no table may be written from
  // half the answers.
  io.Type("3\r");
  EXPECT_THROW(SetUpNodeTable(session), InputEnded);
  EXPECT_FALSE(door.Exists("NODES.VAK"));
}

TEST_F(NodeTableSetupTest, FromTheMainMenuAndBack) {
  std::string questionScreen;
  int questionColour = -1;
  int answerColumn = 0;
  io.onWait = [&](const Screen& s) {
    // The first wait at the question is kept: the row no longer matches once a digit has been
    // typed, and the empty check guards against a later match.
    if (test::Row(s, 5) == Shown(kNonLocal) && questionScreen.empty()) {
      questionScreen = test::ScreenText(s);
      questionColour = test::ColourAt(s, 30, 2);
      answerColumn = s.CursorColumn();
    }
  };
  io.Type("s4\r4\rq");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(questionScreen, "\n" + kLine + "\n\n\n" + Shown(kNonLocal));
  EXPECT_EQ(questionColour, 9);
  // Columns count from 1, so the answer starts one past the length of the question, trailing blank
  // included.
  EXPECT_EQ(answerColumn, static_cast<int>(kNonLocal.size()) + 1);
  EXPECT_EQ(door.Read("NODES.VAK"), FreeTable(8));
  EXPECT_EQ(Row(8), "         Set NODES.VAK");  // the menu is drawn again
}

}  // namespace
}  // namespace vak::test
