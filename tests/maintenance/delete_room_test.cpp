// Delete: the questions, the links cleared in every room of the count, the
// file gone through DEL, the count, the history, and what stays untouched.
#include "maintenance/delete_room.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/doorfs/file_lock.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

// Runs DeleteRoom against a temporary door, with the answers queued in io before the call, and
// then compares room files, VAK.DAT, browser state and screen rows. SetUp lays out nine rooms with
// room 5 current, so a plain "yn" deletes a middle room and declines compaction. Tests that need
// the last room, a larger count on file or a node table change that layout before the call. The
// order of the keys matters, because a question about a writing node comes between the two usual
// ones and takes a key of its own.
class DeleteRoomTest : public MaintenanceTest {
 protected:
  // Rooms 1 to 9; rooms link to 5 in several ways.
  void SetUp() override {
    door.WriteCount(9, 1, 2, 3);
    for (long room = 1; room <= 9; ++room) Room(room, {"0"});
    // Only the first of these four is a link to room 5; " 5" and "05" differ as text and must
    // survive the deletion.
    Room(1, {"5", "2", " 5", "05"});
    // Puts a 5 in the body, in both labels and in one link, so that clearing by position can be
    // told from clearing by value.
    door.WriteRoom(2, "Two", {"5"}, {{"5", "5"}, {"5", "6"}});
    Room(7, {"5"});
    state.roomCount = 9;
    // Differs on purpose from the 1, 2, 3 in VAK.DAT, so a count written with values from memory
    // instead of from the file would show.
    state.carried = {7, 7, 7};
    state.currentRoom = 5;
  }
  // Tells whether a file was replaced: one written anew and renamed into place gets another inode
  // even if its bytes are equal. Returns 0 when the file cannot be examined.
  ino_t Inode(const std::string& name) const {
    struct stat st;
    return ::stat((door.path() + "/" + name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
};

TEST_F(DeleteRoomTest, AnyKeyButYesLeavesEveryFile) {
  for (std::string key :
       {std::string("n"), std::string("N"), std::string("\r"), std::string(" "), Ext(kDelete)}) {
    DoorSnapshot before = Snapshot();
    io.Type(key);
    DeleteRoom(session, state);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(state.currentRoom, 5);
  }
}

TEST_F(DeleteRoomTest, MiddleRoomClearsExactLinksOnly) {
  state.history.Push(1);
  state.history.Push(5);
  state.history.Push(1);
  console.WriteText(" Please choose an option : D");
  // The y confirms the deletion and the n declines compaction, so the gap at room 5 stays.
  io.Type("yn");
  DeleteRoom(session, state);
  EXPECT_FALSE(door.Exists("RM5.VAK"));
  EXPECT_EQ(Links("RM1.VAK"), (std::vector<std::string>{"0", "2", " 5", "05"}));
  // Labels and body lines reading 5 are no links.
  EXPECT_EQ(Lines("RM2.VAK"), (std::vector<std::string>{"7", "Two", "7", "Tester", "5", "`O", "5",
                                                        "0", "`O", "5", "6"}));
  EXPECT_EQ(Links("RM7.VAK"), std::vector<std::string>{"0"});
  // Room 5 is not the last of 9, so the count stays at 9.
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"9", "1", "2", "3"}));
  EXPECT_EQ(state.roomCount, 9);
  // The pushes were 1, 5, 1: the deleted 5 drops out, one 1 becomes the current room and a single
  // 1 remains.
  EXPECT_EQ(state.currentRoom, 1);
  EXPECT_EQ(state.history.Entries(), std::deque<RoomNumber>{1});
  EXPECT_EQ(
      Rows(),
      (std::vector<std::string>{
          " Please choose an option : D", " Are you sure you want to DELETE this room? [Y/N] :",
          " Would you like the rooms to be compacted to remove blank rooms? [Y/N] :"}));
  EXPECT_EQ(door.Names(),
            (std::vector<std::string>{"RM1.VAK", "RM2.VAK", "RM3.VAK", "RM4.VAK", "RM6.VAK",
                                      "RM7.VAK", "RM8.VAK", "RM9.VAK", "VAK.DAT", "VAKEDIT.LCK"}));
}

TEST_F(DeleteRoomTest, OnlyRoomsWhoseBytesChangeAreRewritten) {
  // No link to 5 here, yet the bytes change: the last line gains its CR LF, while the bare LF
  // after the first 7 is kept.
  door.Write("RM3.VAK", "7\nThree\r\n7\r\nT\r\n`O\r\nGo\r\n0");  // not yet in CR LF form
  ino_t untouched = Inode("RM4.VAK");
  io.Type("Yn");
  DeleteRoom(session, state);
  EXPECT_EQ(Inode("RM4.VAK"), untouched);
  EXPECT_EQ(door.Read("RM3.VAK"), "7\nThree\r\n7\r\nT\r\n`O\r\nGo\r\n0\r\n");
}

TEST_F(DeleteRoomTest, LastRoomLowersTheCountByOneWithTheCarriedValuesOnFile) {
  // Leaves a gap just below the last room. Deleting 9 must still give a count of 8, not 7, the
  // highest room left.
  std::filesystem::remove(door.path() + "/RM8.VAK");
  state.currentRoom = 9;
  Room(3, {"9", "8"});
  io.Type("yn");
  DeleteRoom(session, state);
  EXPECT_FALSE(door.Exists("RM9.VAK"));
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"8", "1", "2", "3"}));
  EXPECT_EQ(state.roomCount, 8);
  EXPECT_EQ(state.carried, (std::array<int16_t, 3>{1, 2, 3}));
  EXPECT_EQ(Links("RM3.VAK"), (std::vector<std::string>{"0", "8"}));
}

TEST_F(DeleteRoomTest, WorksOnTheCountAsTheNodesLeftIt) {
  // Two pages committed by nodes since the browser read a count of 9.
  door.WriteCount(11, 1, 2, 3);
  // Room 10 lies beyond the 9 in state, so its link is cleared only if the count is read from the
  // file again.
  Room(10, {"9"});
  Room(11, {"11"});
  state.currentRoom = 9;
  io.Type("yn");
  DeleteRoom(session, state);
  EXPECT_EQ(Links("RM10.VAK"), std::vector<std::string>{"0"});
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"11", "1", "2", "3"}));  // 9 is no longer the last
  EXPECT_EQ(state.roomCount, 11);
}

TEST_F(DeleteRoomTest, RoomsAboveTheCountAreNotRead) {
  // Holds a link to 5 and lacks a final line end, so reading and rewriting it would change its
  // bytes in two ways.
  door.Write("RM12.VAK", "`O\r\nx\r\n5");
  io.Type("yn");
  DeleteRoom(session, state);
  EXPECT_EQ(door.Read("RM12.VAK"), "`O\r\nx\r\n5");
}

TEST_F(DeleteRoomTest, ReadOnlyRoomStaysAndDelSaysSo) {
  // Without write permission DEL refuses the file, but the links to room 5 are cleared all the
  // same.
  std::filesystem::permissions(door.path() + "/RM5.VAK", std::filesystem::perms::owner_read);
  io.Type("yn");
  DeleteRoom(session, state);
  EXPECT_TRUE(door.Exists("RM5.VAK"));
  EXPECT_EQ(Links("RM1.VAK")[0], "0");
  EXPECT_NE(ScreenText().find("Access denied"), std::string::npos);
}

TEST_F(DeleteRoomTest, YesToCompactionCompactsOnTheSameScreen) {
  io.Type("yY");
  DeleteRoom(session, state);
  // The deletion alone leaves the count at 9; compaction then moves rooms 6 to 9 down to 5 to 8.
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"8", "1", "2", "3"}));
  EXPECT_EQ(Links("RM6.VAK"), std::vector<std::string>{"0"});  // the old room 7
  EXPECT_FALSE(door.Exists("RM9.VAK"));
  EXPECT_EQ(state.roomCount, 8);
}

TEST_F(DeleteRoomTest, AsksWhenAnotherNodeIsWritingAPage) {
  // The table holds a room and an option per node, starting with node 0: here node 1 is in room 3
  // on option 1.
  door.WriteLines("NODES.VAK", {"0", "0", "3", "1", "END"});
  DoorSnapshot before = Snapshot();
  // The n answers the node question, which stops the deletion before any file changes.
  io.Type("yn");
  DeleteRoom(session, state);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(state.currentRoom, 5);
  EXPECT_EQ(Row(3), " A node is writing a page; renumbering may misdirect it. Continue? [Y/N] :");

  // One key for each question: delete, continue despite the node, and no compaction.
  io.Type("yYn");
  DeleteRoom(session, state);
  EXPECT_FALSE(door.Exists("RM5.VAK"));
  EXPECT_EQ(io.KeysLeft(), 0u);
}

// Every copy of vakedit is node 0: the claim is another copy's live page
// while that copy holds its page lock.
TEST_F(DeleteRoomTest, AsksWhenAnotherCopyOfVakeditIsWritingAPage) {
  door.WriteLines("NODES.VAK", {"3", "1", "0", "0", "END"});
  // Held until the test ends. Without this lock, a claim in the first pair counts as the editor's
  // own and raises no question.
  FileLock otherCopysPage(door.dir(), "WORK0.LCK");
  DoorSnapshot before = Snapshot();
  io.Type("yn");
  DeleteRoom(session, state);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Row(3),
            " A node is writing a page; renumbering may misdirect it. Continue? [Y/N] :");
}

TEST_F(DeleteRoomTest, NoQuestionUnlessAnotherNodeHoldsARoomAndAnOption) {
  struct Case {
    const char* what;
    std::vector<std::string> table;  // empty: no NODES.VAK
    bool folder = false;             // NODES.VAK is a folder, which cannot be read
  } cases[] = {
      {"no node table", {}},
      {"a node table that cannot be read", {}, true},
      {"the editor's own claim", {"5", "1", "0", "0", "END"}},
      {"a room without an option", {"0", "0", "5", "0", "END"}},
      {"an option without a room", {"0", "0", "0", "2", "END"}},
  };
  for (const Case& c : cases) {
    // The previous case deleted room 5, so the rooms are laid down again.
    SetUp();
    std::filesystem::remove_all(door.path() + "/NODES.VAK");
    if (c.folder) std::filesystem::create_directory(door.path() + "/NODES.VAK");
    if (!c.table.empty()) door.WriteLines("NODES.VAK", c.table);
    state.currentRoom = 5;
    io.Type("yn");
    DeleteRoom(session, state);
    // If the node question came up, it would take the n and room 5 would stay; this check catches
    // that, as the key count would be 0 either way.
    EXPECT_FALSE(door.Exists("RM5.VAK")) << c.what;
    EXPECT_EQ(io.KeysLeft(), 0u) << c.what;
  }
}

TEST_F(DeleteRoomTest, CompactionAfterTheDeletionDoesNotAskAgain) {
  door.WriteLines("NODES.VAK", {"0", "0", "3", "1", "END"});
  std::vector<std::string> rows;
  io.onOutput = [&](const Screen& s) {
    // Each output showing the word replaces the rows, so the last such screen is the one compared.
    if (test::ScreenText(s).find("Working.") != std::string::npos) {
      rows.clear();
      for (int r = 1; r <= 7; ++r) rows.push_back(test::Row(s, r));
    }
  };
  // Three keys for three questions; a second node question from compaction would find no key left.
  io.Type("yYy");
  DeleteRoom(session, state);
  EXPECT_EQ(io.KeysLeft(), 0u);
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"8", "1", "2", "3"}));
  // Compaction's line end leaves one empty line below its question.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "", " Are you sure you want to DELETE this room? [Y/N] :",
                      " A node is writing a page; renumbering may misdirect it. Continue? [Y/N] :",
                      " Would you like the rooms to be compacted to remove blank rooms? [Y/N] :",
                      "", "Working..", ""}));
}

TEST_F(DeleteRoomTest, NothingIsLeftOfTheJournal) {
  io.Type("yn");
  DeleteRoom(session, state);
  // The journal folder's name begins with a tilde, so no name in the door may contain one.
  for (const std::string& name : door.Names()) EXPECT_EQ(name.find('~'), std::string::npos) << name;
}

}  // namespace
}  // namespace vak::test
