// The endings of a page, checked on the files byte for byte: the commit
// (count raised, only the chosen link line changed, the room file in
// place, the work file gone, the entry free), the abandon (nothing but the
// work file), and the commit against other nodes: a room number already
// taken, the parent changed behind the sysop's back, a count read as 0.
#include "authoring/page_commit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/doorfs/file_lock.h"
#include "screens/program_lock_screen.h"
#include "store/program_lock.h"
#include "tests/authoring/authoring_fixture.h"

namespace vak::test {
namespace {

const std::vector<std::string> kParentLines = {
    "7",  "The Gate",     "7",    "Tester", "A tall iron gate.",
    "`O", "Up the drive", "2",    "`O",     "Round the back",
    "0",  "`O",           "Wait", "5"};
const std::vector<std::string> kNewRoomLines = {
    "7", "The Garden", "7", "Rosalind", "Ivy everywhere.", "`O", "Onward", "0"};

// The parent with option 2 leading to the room.
std::string ParentLinkingTo(const std::string& room) {
  std::vector<std::string> lines = kParentLines;
  lines[10] = room;
  return CrLf(lines);
}

class PageCommitTest : public AuthoringTest {
 protected:
  // Runs the hook once, when the options dialog first asks for the count:
  // what another node does while the sysop types.
  void WhileTypingOptions(std::function<void()> change) {
    io.onWait = [this, change, done = false](const Screen& s) mutable {
      if (done || test::ScreenText(s).find(" Enter number of options : ") == std::string::npos)
        return;
      done = true;
      change();
    };
  }
};

TEST_F(PageCommitTest, CommitMakesTheNextRoomAndLinksTheParent) {
  io.Type(PageKeys());
  Offer();
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"13", "1", "2", "3"}));
  EXPECT_EQ(door.Read("RM1.VAK"), ParentLinkingTo("13"));
  EXPECT_EQ(door.Read("RM13.VAK"), CrLf(kNewRoomLines));
  EXPECT_FALSE(door.dir().FileExists("WORK0.VAK"));
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
  EXPECT_EQ(state.currentRoom, 13);
  EXPECT_EQ(state.roomCount, 13);
  EXPECT_EQ(state.history.Top(), 13);
  EXPECT_EQ(state.history.Pop(), 1) << "Go Back leads to the parent";
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(PageCommitTest, PageWithoutBodyAndSeveralOptions) {
  io.Type(PageKeys({}, {{"Left", "0"}, {"Right", "12"}, {"Home", "1"}}));
  Offer();
  EXPECT_EQ(door.Read("RM13.VAK"), CrLf({"7", "The Garden", "7", "Rosalind", "`O", "Left", "0",
                                         "`O", "Right", "12", "`O", "Home", "1"}));
}

TEST_F(PageCommitTest, AbandonChangesNothingButTheWorkFile) {
  io.Type("y7\rThe Garden\r7\rRosalind\rSome text\r/a\r");
  Offer();
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"12", "1", "2", "3"}));
  EXPECT_EQ(door.Read("RM1.VAK"), CrLf(kParentLines));
  EXPECT_FALSE(door.dir().FileExists("RM13.vak"));
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
  EXPECT_EQ(door.Read("WORK0.VAK"), CrLf({"7", "The Garden", "7", "Rosalind", "Some text"}));
  EXPECT_EQ(state.currentRoom, 1);
  EXPECT_EQ(state.roomCount, 12);
}

TEST_F(PageCommitTest, NextRunEmptiesTheWorkFile) {
  door.Write("WORK0.VAK", "an old page\r\nwith lines\r\n");
  io.Type("y7\rT\r7\rA\r/a\r");
  Offer();
  EXPECT_EQ(door.Read("WORK0.VAK"), CrLf({"7", "T", "7", "A"}));
}

TEST_F(PageCommitTest, RoomFileAlreadyThereIsLeftAloneAndTheNextNumberTaken) {
  door.Write("rm13.vak", "another node's room\r\n");
  io.Type(PageKeys());
  Offer();
  EXPECT_EQ(door.Read("rm13.vak"), "another node's room\r\n");
  EXPECT_EQ(door.Read("RM14.VAK"), CrLf(kNewRoomLines));
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"14", "1", "2", "3"}));
  EXPECT_EQ(door.Read("RM1.VAK"), ParentLinkingTo("14"));
  EXPECT_EQ(state.currentRoom, 14);
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
}

TEST_F(PageCommitTest, CountRaisedDuringEntryGivesTheNextNumberAndKeepsNewCarriedValues) {
  WhileTypingOptions([this] { door.WriteCount(20, 7, 8, 9); });
  io.Type(PageKeys());
  Offer();
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"21", "7", "8", "9"}));
  EXPECT_EQ(door.Read("RM21.VAK"), CrLf(kNewRoomLines));
  EXPECT_EQ(door.Read("RM1.VAK"), ParentLinkingTo("21"));
  EXPECT_EQ(state.roomCount, 21);
}

TEST_F(PageCommitTest, CountReadAsZeroNeverLowersTheCount) {
  WhileTypingOptions([this] { door.WriteCount(0, 1, 2, 3); });
  io.Type(PageKeys());
  Offer();
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"13", "1", "2", "3"}));
  EXPECT_EQ(door.Read("RM13.VAK"), CrLf(kNewRoomLines));
  EXPECT_EQ(door.Read("RM1.VAK"), ParentLinkingTo("13"));
}

// What another node or the sysop's other copy did to the parent while the
// page was typed; each time the page is kept and nothing else changes.
TEST_F(PageCommitTest, ParentChangedBehindTheSysopsBackKeepsThePageAside) {
  struct Case {
    const char* name;
    std::vector<std::string> parent;  // empty: the parent file is deleted
    bool readOnly = false;            // the parent made read-only as well
  };
  std::vector<std::string> linked = kParentLines, relabelled = kParentLines;
  linked[10] = "13";
  relabelled[9] = "Round the front";
  std::error_code ignored;
  const Case cases[] = {
      {"option linked by a node", linked},
      {"option relabelled", relabelled},
      {"link line cut off",
       std::vector<std::string>(kParentLines.begin(), kParentLines.begin() + 10)},
      {"options removed", std::vector<std::string>(kParentLines.begin(), kParentLines.begin() + 8)},
      {"parent deleted", {}},
      {"parent made read-only", kParentLines, true},
  };
  for (const Case& c : cases) {
    std::string parentPath = door.path() + "/RM1.VAK";
    std::filesystem::permissions(parentPath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    door.WriteRoom(1, "The Gate", {"A tall iron gate."},
                   {{"Up the drive", "2"}, {"Round the back", "0"}, {"Wait", "5"}});
    (void)door.dir().TryRemove("WORK0.001");  // gone already in some cases
    ScriptedIo script(PageKeys() + "x");
    Console commitConsole(script);
    Session commitSession{commitConsole, door.dir()};
    bool changed = false;
    script.onWait = [&](const Screen& s) {
      if (changed || test::ScreenText(s).find(" Enter number of options") == std::string::npos)
        return;
      changed = true;
      if (c.parent.empty()) {
        door.dir().Remove("RM1.VAK");
      } else {
        door.WriteLines("RM1.VAK", c.parent);
      }
      if (c.readOnly)
        std::filesystem::permissions(parentPath, std::filesystem::perms::owner_read,
                                     std::filesystem::perm_options::replace);
    };
    ShowRoomOne();
    OfferNewPage(commitSession, state, 2);
    EXPECT_EQ(door.Read("WORK0.001"), CrLf(kNewRoomLines)) << c.name;
    EXPECT_FALSE(door.dir().FileExists("WORK0.VAK")) << c.name;
    EXPECT_EQ(door.Read("RM1.VAK"), c.parent.empty() ? "" : CrLf(c.parent)) << c.name;
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"12", "1", "2", "3"})) << c.name;
    EXPECT_FALSE(door.dir().FileExists("RM13.vak")) << c.name;
    EXPECT_EQ(NodeTable(), CrLf(kFreeTable)) << c.name;
    EXPECT_EQ(state.currentRoom, 1) << c.name;
    int row = commitConsole.screen().CursorRow();
    EXPECT_EQ(test::Row(commitConsole.screen(), row - 2),
              " * The page could not be added to the adventure: it is kept as WORK0.001. *")
        << c.name;
    EXPECT_EQ(test::ColourAt(commitConsole.screen(), 2, row - 2), 4) << c.name;
    EXPECT_EQ(test::Row(commitConsole.screen(), row - 1), " Press any key to continue.") << c.name;
    EXPECT_EQ(script.KeysLeft(), 0u) << c.name;
  }
}

TEST_F(PageCommitTest, KeptPageTakesTheFirstFreeName) {
  door.Write("WORK0.001", "kept before\r\n");
  door.Write("work0.002", "kept before too\r\n");
  WhileTypingOptions([this] {
    door.WriteRoom(1, "The Gate", {"A tall iron gate."},
                   {{"Up the drive", "2"}, {"Round the back", "13"}, {"Wait", "5"}});
  });
  io.Type(PageKeys() + "x");
  Offer();
  EXPECT_EQ(door.Read("WORK0.001"), "kept before\r\n");
  EXPECT_EQ(door.Read("work0.002"), "kept before too\r\n");
  EXPECT_EQ(door.Read("WORK0.003"), CrLf(kNewRoomLines));
}

TEST_F(PageCommitTest, HundredNumbersTakenKeepsThePageAside) {
  for (int room = 13; room < 13 + kMaxRoomNumberTries; ++room)
    door.Write("RM" + std::to_string(room) + ".VAK", "taken\r\n");
  io.Type(PageKeys() + "x");
  Offer();
  EXPECT_EQ(door.Read("WORK0.001"), CrLf(kNewRoomLines));
  EXPECT_EQ(door.Read("RM1.VAK"), CrLf(kParentLines));
  EXPECT_EQ(door.Read("RM112.VAK"), "taken\r\n");
  EXPECT_FALSE(door.dir().FileExists("RM113.VAK"));
  // The numbers tried stay counted: compaction closes the gap.
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"112", "1", "2", "3"}));
  EXPECT_EQ(state.roomCount, 112);
  EXPECT_EQ(state.currentRoom, 1);
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
}

// Options numbered as the display numbers them: a marker inside a body line
// is option 1 there, so the room's third option is the second marker line.
TEST_F(PageCommitTest, MarkerInsideABodyLineCountsAsOnScreen) {
  std::vector<std::string> parent = {"7",           "Hall", "7",         "Tester", "Doors: `O here",
                                     "Inline door", "0",    "More text", "`O",     "Stairs",
                                     "7",           "`O",   "Cellar",    "0"};
  door.WriteLines("RM1.VAK", parent);
  state.shownOptions = {{"Inline door", {}}, {"Stairs", {LinkKind::kRoom, 7}}, {"Cellar", {}}};
  io.Type(PageKeys());
  Offer(3);
  parent[13] = "13";
  EXPECT_EQ(door.Read("RM1.VAK"), CrLf(parent));
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
}

// Another copy of vakedit changing the rooms holds its lock from the
// moment the sysop types the options; the commit must wait for it.
class CommitBesideAnotherCopyTest : public PageCommitTest {
 protected:
  std::unique_ptr<FileLock> otherCopy;
  bool waitShown = false;

  void AnotherCopyStartsChanging() {
    WhileTypingOptions(
        [this] { otherCopy = std::make_unique<FileLock>(door.dir(), kProgramLockName); });
  }
  // Called once, when the commit shows that it waits.
  void WhenTheWaitIsShown(std::function<void()> then) {
    io.onOutput = [this, then](const Screen& s) {
      if (waitShown || test::ScreenText(s).find(
                           std::string(kAnotherCopyIsChanging).substr(1, 60)) == std::string::npos)
        return;
      waitShown = true;
      then();
    };
  }
};

TEST_F(CommitBesideAnotherCopyTest, WaitsForACompactionAndNumbersTheRoomAfterIt) {
  door.Write("RM12.VAK", "the last room\r\n");
  AnotherCopyStartsChanging();
  // The other copy's compaction closes a gap: the count drops to 11.
  WhenTheWaitIsShown([this] {
    std::filesystem::remove(door.path() + "/RM12.VAK");
    door.WriteCount(11, 1, 2, 3);
    otherCopy.reset();
  });
  io.Type(PageKeys());
  Offer();
  EXPECT_TRUE(waitShown);
  EXPECT_EQ(door.Read("RM12.VAK"), CrLf(kNewRoomLines)) << "no room may go missing below it";
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"12", "1", "2", "3"}));
  EXPECT_EQ(door.Read("RM1.VAK"), ParentLinkingTo("12"));
  EXPECT_FALSE(door.dir().FileExists("RM13.VAK"));
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
  EXPECT_EQ(state.currentRoom, 12);
}

TEST_F(CommitBesideAnotherCopyTest, CtrlCWhileWaitingEndsTheProgramAndKeepsThePage) {
  AnotherCopyStartsChanging();
  WhenTheWaitIsShown([this] { io.RequestBreak(); });
  io.Type(PageKeys());
  EXPECT_THROW(Offer(), BreakExit);
  EXPECT_TRUE(waitShown);
  EXPECT_EQ(door.Read("WORK0.VAK"), CrLf(kNewRoomLines));
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"12", "1", "2", "3"}));
  EXPECT_EQ(door.Read("RM1.VAK"), CrLf(kParentLines));
}

TEST_F(CommitBesideAnotherCopyTest, AnExportBesideItIsNoReasonToWait) {
  WhileTypingOptions([this] {
    otherCopy = std::make_unique<FileLock>(door.dir(), kProgramLockName, LockWait::kWait,
                                           LockMode::kShared);
  });
  io.Type(PageKeys());
  Offer();
  EXPECT_EQ(door.Read("RM13.VAK"), CrLf(kNewRoomLines));
  EXPECT_EQ(RowOf(std::string(kAnotherCopyIsChanging).substr(0, 69)), 0);
}

}  // namespace
}  // namespace vak::test
