// Two copies of vakedit in one door: while one changes the rooms (or packs
// them), the other's D and C are refused with nothing changed, and back at
// the prompt; D and C hold the lock for their whole length.
#include <sys/stat.h>

#include <functional>
#include <map>

#include "browser/room_browser.h"
#include "changes/compact_change.h"
#include "platform/doorfs/file_lock.h"
#include "store/program_lock.h"
#include "screens/renumbered_rooms.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

const std::string kChanging = " Another copy of vakedit is changing the rooms; nothing was changed.";
// A change is refused beside a copy that only reads the rooms (an export)
// in words that say so.
const std::string kReading = " Another copy of vakedit is reading the rooms; nothing was changed.";

class AnotherCopyTest : public ConsoleTest {
 protected:
  void SetUp() override {
    door.WriteCount(3, 1, 2, 3);
    door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
    door.WriteRoom(1, "Room 1", {"A line."}, {{"Go 3", "3"}});
    door.WriteRoom(3, "Room 3", {"A line."}, {{"Go 1", "1"}});
    // Room 2 is missing: a compaction has a gap to close.
  }

  std::map<std::string, std::string> Rooms() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : door.Names())
      if (name != "VAKEDIT.LCK") files[name] = door.Read(name);
    return files;
  }
};

TEST_F(AnotherCopyTest, DeleteAndCompactionAreRefusedWhileAnotherCopyHoldsTheLock) {
  struct Case {
    const char* keys;  // the command and what the sysop would answer to it
    LockMode otherCopy;
    const std::string& refusal;
  } cases[] = {
      {"d\ryy", LockMode::kExclusive, kChanging},
      {"d\ryy", LockMode::kShared, kReading},  // an export packing the rooms
      {"c\r", LockMode::kExclusive, kChanging},
      {"c\r", LockMode::kShared, kReading},
  };
  for (const Case& c : cases) {
    std::string where = std::string(c.keys) + (c.otherCopy == LockMode::kShared ? " shared" : "");
    FileLock otherCopy(door.dir(), kProgramLockName, LockWait::kWait, c.otherCopy);
    std::map<std::string, std::string> before = Rooms();
    ScriptedIo script;
    Console caseConsole(script);
    Session caseSession{caseConsole, door.dir()};
    bool refused = false;
    script.onWait = [&](const Screen& s) {
      if (test::Row(s, s.CursorRow() - 1) == c.refusal &&
          test::Row(s, s.CursorRow()) == " Press any key to continue.")
        refused = true;
    };
    // The refusal's one key, then the prompt again: quit.
    script.Type(std::string(c.keys).substr(0, 2) + "xq\r");
    RoomBrowser(caseSession);
    EXPECT_TRUE(refused) << where;
    EXPECT_EQ(Rooms(), before) << where;
    EXPECT_EQ(script.KeysLeft(), 0u) << where;
  }
}

// A lock file that cannot be locked would let another copy change the
// rooms beside the deletion: refused, as when a copy holds it.
TEST_F(AnotherCopyTest, DeleteIsRefusedWhenTheLockFileCannotBeLocked) {
  ASSERT_EQ(::mkfifo((door.path() + "/VAKEDIT.LCK").c_str(), 0644), 0);
  std::map<std::string, std::string> before = Rooms();
  bool refused = false;
  io.onWait = [&](const Screen& s) {
    if (test::Row(s, s.CursorRow() - 1) ==
            " VAKEDIT.LCK is not a plain file; nothing was changed." &&
        test::Row(s, s.CursorRow()) == " Press any key to continue.")
      refused = true;
  };
  io.Type("d\rxq\r");
  RoomBrowser(session);
  EXPECT_TRUE(refused);
  EXPECT_EQ(Rooms(), before);
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(AnotherCopyTest, DeleteHoldsTheLockFromItsQuestionToTheCompactionAfterIt) {
  std::vector<bool> heldAtQuestions;
  io.onWait = [&](const Screen& s) {
    if (test::Row(s, s.CursorRow()).find("[Y/N]") != std::string::npos)
      heldAtQuestions.push_back(IsLockFileHeld(door.dir(), kProgramLockName));
  };
  io.Type("d\ryyq\r");
  RoomBrowser(session);
  EXPECT_EQ(heldAtQuestions, (std::vector<bool>{true, true}));
  EXPECT_FALSE(door.Exists("RM3.VAK")) << "room 1 deleted, room 3 compacted to 1";
  EXPECT_FALSE(IsLockFileHeld(door.dir(), kProgramLockName)) << "given up afterwards";
}

// The sysop looks at room 50 of a door with a gap at room 10 when another
// copy of vakedit compacts the rooms: room 50 is now RM49.VAK and RM50.VAK
// holds the old room 51. Whatever the sysop then does by the number on
// screen must not land in the old room 51.
class RenumberedMeanwhileTest : public ConsoleTest {
 protected:
  void SetUp() override {
    door.WriteCount(52, 1, 2, 3);
    door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
    door.WriteLines("NODES.VAK", {"0", "0", "0", "0", "END"});
    // A case before may have compacted the gap away.
    (void)door.dir().TryRemove("RM10.VAK");
    for (long room = 1; room <= 52; ++room)
      if (room != 10) door.WriteRoom(room, "Room " + std::to_string(room), {}, {{"Onward", "0"}});
  }

  // A room as the door was laid out, with its title.
  std::string RoomBytes(const std::string& title) const {
    TempDoor laid;
    laid.WriteRoom(1, title, {}, {{"Onward", "0"}});
    return laid.Read("RM1.VAK");
  }

  // Runs the browser on the keys; the other copy compacts at the first
  // wait where `when` holds. Gives the titles on screen at each prompt.
  std::vector<std::string> Browse(const std::string& keys,
                                  const std::function<bool(const Screen&)>& when) {
    std::vector<std::string> titles;
    bool compacted = false;
    io.onWait = [&](const Screen& s) {
      if (test::Row(s, s.CursorRow()).starts_with(" Please choose an option :") &&
          s.CursorColumn() == 29)
        titles.push_back(test::Row(s, 1));
      if (test::Row(s, s.CursorRow() - 1) + " " == kRoomsRenumbered &&
          test::Row(s, s.CursorRow()) == " Press any key to continue.")
        told = true;
      if (test::ScreenText(s).find("* The page could not be added to the adventure: it is kept "
                                   "as WORK0.001. *") != std::string::npos)
        kept = true;
      if (compacted || !when(s)) return;
      compacted = true;
      FileLock otherCopy(door.dir(), kProgramLockName);
      ASSERT_TRUE(CompactRoomsChange(door.dir(), true).outcome.done());
    };
    io.Type(keys);
    RoomBrowser(session);
    EXPECT_TRUE(compacted);
    EXPECT_EQ(io.KeysLeft(), 0u);
    return titles;
  }

  static bool AtRoom50Prompt(const Screen& s) {
    return test::Row(s, 1).starts_with("Room # 50") && s.CursorColumn() == 29 &&
           test::Row(s, s.CursorRow()).starts_with(" Please choose an option :");
  }

  bool told = false;  // the renumbering and the key it asks for were shown
  bool kept = false;  // the notice of a page kept aside was shown
};

TEST_F(RenumberedMeanwhileTest, DeleteAndEditChangeNothingAndShowTheRoomNowNumbered50) {
  // While the room editor asks for the colour: the write, not the editor's
  // start, must find the rooms renumbered.
  auto atColourQuestion = [](const Screen& s) {
    return test::Row(s, s.CursorRow()).starts_with(" Enter Title Color");
  };
  struct Case {
    const char* what;
    std::string keys;  // at room 50; each ends at the prompt with "q"
    std::function<bool(const Screen&)> when;  // the other copy compacts here
  } cases[] = {
      // Yes to the deletion, no to the compaction.
      {"delete", "d\ryn\r", AtRoom50Prompt},
      // Title colour 4.
      {"edit", "e\r1\r4\rx\r", AtRoom50Prompt},
      {"edit, renumbered while the editor asks", "e\r1\r4\rx\r", atColourQuestion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    told = false;
    // Room 49 visited before 50; B at the end.
    std::vector<std::string> titles =
        Browse("j\r49\rj\r50\r" + c.keys + "b\rq\r", c.when);
    EXPECT_TRUE(told);
    EXPECT_EQ(door.Read("RM49.VAK"), RoomBytes("Room 50"));
    EXPECT_EQ(door.Read("RM50.VAK"), RoomBytes("Room 51"));
    ASSERT_GE(titles.size(), 3u);
    EXPECT_NE(titles[titles.size() - 2].find("Room 51"), std::string::npos)
        << "the room that bears the number now";
    // The history went with the old numbers: B leads to no room by one
    // (49 is the old room 50 now), but to the first room.
    EXPECT_TRUE(titles.back().starts_with("Room # 1 ")) << titles.back();
  }
}

TEST_F(RenumberedMeanwhileTest, APageForRoom50IsKeptAsideAndTheClaimReleased) {
  const std::string page = "y7\rThe Garden\r7\rAnn\rIvy.\r/q\r1\rBack\r0\r";
  // Room 49 visited before 50; the kept page's key, then B.
  std::vector<std::string> titles =
      Browse("j\r49\rj\r50\r1\r" + page + "xb\rq\r", [](const Screen& s) {
        return test::ScreenText(s).find(" Enter number of options") != std::string::npos;
      });
  EXPECT_TRUE(door.Exists("WORK0.001"));
  EXPECT_EQ(door.Read("RM50.VAK"), RoomBytes("Room 51"));
  EXPECT_FALSE(door.Exists("RM52.VAK"));
  EXPECT_EQ(door.Read("NODES.VAK"), CrLf({"0", "0", "0", "0", "END"}));
  EXPECT_TRUE(kept);
  EXPECT_TRUE(titles.back().starts_with("Room # 1 ")) << "B after the history was cleared";
}

}  // namespace
}  // namespace vak::test
