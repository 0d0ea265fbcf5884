// Compaction: the rooms renumbered in order, links following their rooms,
// the progress marks, the count with its carried values, the current room,
// the history, and the rooms and links that must stay as they are.
#include "maintenance/compact_rooms.h"

#include <filesystem>

#include "platform/doorfs/dos_error.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

// Runs CompactRooms on small doors and compares the files, the browser state and the screen with
// what closing the gaps should give. The helpers build rooms whose links show the renumbering
// directly.
class CompactRoomsTest : public MaintenanceTest {
 protected:
  // Compaction leaves the screen cleared, so this line has to be caught while it is up.
  std::string progressLine;  // the "Working." line as it last stood

  // The carried values start as nines so that 1, 2, 3 afterwards can only have come from the count
  // file. Current room 2 makes a return to room 1 visible.
  void SetUp() override {
    state.carried = {9, 9, 9};
    state.currentRoom = 2;
    // Looks over all 25 rows at each output and overwrites the last find, so what remains is the
    // line with its full row of marks.
    io.onOutput = [this](const Screen& s) {
      for (int row = 1; row <= 25; ++row)
        if (test::Row(s, row).starts_with("Working.")) progressLine = test::Row(s, row);
    };
  }
  // Rooms with the given numbers, each linking to every number 0 to 7.
  void Rooms(const std::vector<long>& numbers, long count) {
    door.WriteCount(count, 1, 2, 3);
    // Link i holds the number i, so the links after compaction read as a table from old number to
    // new.
    for (long room : numbers) Room(room, {"0", "1", "2", "3", "4", "5", "6", "7"});
    state.roomCount = static_cast<int16_t>(count);
  }
  // The menu prompt is written first, as the browser would have left it, so progress or a question
  // appears on row 2.
  void Compact() {
    console.WriteText(" Please choose an option : C");
    CompactRooms(session, state);
  }
  // The prefix is matched in capitals only, so a file such as rm9.vak is not listed and needs a
  // check of its own.
  std::vector<std::string> RoomNames() const {
    std::vector<std::string> names;
    for (const std::string& name : door.Names())
      if (name.starts_with("RM")) names.push_back(name);
    return names;
  }
};

// The marks are one dot plus one for each missing number: rooms 1, 2, 4, 6 of 6 lack 3 and 5,
// giving three. There 4 becomes 3 and 6 becomes 4, links to 3 and 5 become 0, and 7, above the
// count, stays. The current room remains 2 only where the missing numbers all lie above the last
// room; otherwise it is 1, even with no gap.
TEST_F(CompactRoomsTest, ExamplesOfClosingGaps) {
  struct Case {
    std::vector<long> rooms;
    long count;
    std::string marks;
    std::vector<std::string> names;
    long finalCount;
    RoomNumber currentRoom;
    std::vector<std::string> links;  // of the new room 1, for links 0 to 7
  } cases[] = {
      // No gap.
      {{1, 2, 3},
       3,
       "Working.",
       {"RM1.VAK", "RM2.VAK", "RM3.VAK"},
       3,
       1,
       {"0", "1", "2", "3", "4", "5", "6", "7"}},
      // Only the count missing: the current room stays.
      {{1, 2, 3},
       4,
       "Working..",
       {"RM1.VAK", "RM2.VAK", "RM3.VAK"},
       3,
       2,
       {"0", "1", "2", "3", "0", "5", "6", "7"}},
      // Room 1 missing in a set of 5.
      {{2, 3, 4, 5},
       5,
       "Working..",
       {"RM1.VAK", "RM2.VAK", "RM3.VAK", "RM4.VAK"},
       4,
       1,
       {"0", "0", "1", "2", "3", "4", "6", "7"}},
      // Rooms 1, 2, 4 and 6 of 6: the link to the missing 5 becomes 0.
      {{1, 2, 4, 6},
       6,
       "Working...",
       {"RM1.VAK", "RM2.VAK", "RM3.VAK", "RM4.VAK"},
       4,
       1,
       {"0", "1", "2", "0", "3", "0", "4", "7"}},
      // Rooms 1 and 2 of 4: the link to 4 becomes 0 as well, and the
      // current room stays.
      {{1, 2},
       4,
       "Working...",
       {"RM1.VAK", "RM2.VAK"},
       2,
       2,
       {"0", "1", "2", "0", "0", "5", "6", "7"}},
  };
  for (const Case& c : cases) {
    // The cases share one door, so it is emptied of every file first, or rooms of the case before
    // would fill this one's gaps.
    for (const std::string& name : door.Names()) std::filesystem::remove(door.path() + "/" + name);
    // Set again for each case, since the compaction before may have moved it to 1.
    state.currentRoom = 2;
    Rooms(c.rooms, c.count);
    Compact();
    std::string label = "count " + std::to_string(c.count);
    EXPECT_EQ(progressLine, c.marks) << label;
    EXPECT_EQ(RoomNames(), c.names) << label;
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({std::to_string(c.finalCount), "1", "2", "3"})) << label;
    EXPECT_EQ(state.roomCount, c.finalCount) << label;
    EXPECT_EQ(state.carried, (std::array<int16_t, 3>{1, 2, 3})) << label;
    EXPECT_EQ(state.currentRoom, c.currentRoom) << label;
    EXPECT_EQ(Links("RM1.VAK"), c.links) << label;
    EXPECT_EQ(ScreenText(), "") << label;  // cleared for the browser
  }
}

// Rooms 1, 4 and 6 become 1, 2 and 3. Room 4 links to itself, and that link must follow it to 2,
// while its title, author and text lines stay the same.
TEST_F(CompactRoomsTest, RoomsKeepTheirOrderAndText) {
  door.WriteCount(6);
  door.WriteRoom(1, "One", {"x"}, {{"to six", "6"}});
  door.WriteRoom(4, "Four", {"y"}, {{"back", "1"}, {"to four", "4"}});
  door.WriteRoom(6, "Six", {"z"}, {{"to four", "4"}});
  Compact();
  EXPECT_EQ(Lines("RM2.VAK"), (std::vector<std::string>{"7", "Four", "7", "Tester", "y", "`O",
                                                        "back", "1", "`O", "to four", "2"}));
  EXPECT_EQ(Links("RM1.VAK"), std::vector<std::string>{"3"});
  EXPECT_EQ(Links("RM3.VAK"), std::vector<std::string>{"2"});
}

// Rooms 1 and 3 of 4 make 3 become 2, but only a link written exactly "3" is changed. Signs,
// blanks, leading zeros and numbers above the count are kept as written; the plain "3" in the
// other room shows the renumbering did happen.
TEST_F(CompactRoomsTest, LinksThatAreNotExactNumbersInRangeStay) {
  door.WriteCount(4);
  door.WriteRoom(1, "One", {"3"},
                 {{"3", " 3"},
                  {"x", "03"},
                  {"x", "-3"},
                  {"x", "9"},
                  {"x", "3 "},
                  {"x", "+3"},
                  {"x", "0"},
                  {"x", "$3"}});
  Room(3, {"3"});
  Compact();
  EXPECT_EQ(Links("RM1.VAK"),
            (std::vector<std::string>{" 3", "03", "-3", "9", "3 ", "+3", "0", "$3"}));
  EXPECT_EQ(Lines("RM1.VAK")[4], "3");
  EXPECT_EQ(Lines("RM1.VAK")[6], "3");
  EXPECT_EQ(Links("RM2.VAK"), std::vector<std::string>{"2"});
}

TEST_F(CompactRoomsTest, LongLinesAndLongRoomsAreKeptWhole) {
  door.WriteCount(3);
  std::vector<std::string> lines = {"7", "Long", "7", "A", std::string(300, 'x')};
  for (int i = 0; i < 120; ++i) lines.push_back("line " + std::to_string(i));
  lines.insert(lines.end(), {"`O", "on", "3"});
  door.WriteLines("RM1.VAK", lines);
  Room(3, {"1"});
  Compact();
  // Of the 128 lines only the last, the link to room 3, may differ: room 3 has become 2.
  lines.back() = "2";
  EXPECT_EQ(Lines("RM1.VAK"), lines);
}

TEST_F(CompactRoomsTest, StrayRoomAboveTheCountIsLeftAlone) {
  door.WriteCount(4);
  Room(1, {"9", "4"});
  Room(4, {"1"});
  // Mixed line ends, no end after the last line and a link to 4, a room that moves: any rewriting
  // of this file would change its bytes.
  std::string stray = "7\nStray\r\n`O\r\nx\r\n4";
  door.Write("rm9.vak", stray);
  Compact();
  EXPECT_EQ(door.Read("rm9.vak"), stray);
  // Room 4 becomes 2, so that link follows it, while 9 lies above the count of 4 and stays.
  EXPECT_EQ(Links("RM1.VAK"), (std::vector<std::string>{"9", "2"}));
  EXPECT_EQ(RoomNames(), (std::vector<std::string>{"RM1.VAK", "RM2.VAK"}));
  EXPECT_TRUE(door.Exists("rm9.vak"));
}

TEST_F(CompactRoomsTest, WorksOnTheCountAsTheNodesLeftIt) {
  Rooms({1, 3, 5, 6}, 6);
  // With the stale 4, rooms 5 and 6 would count as strays and keep their numbers. The file's 6
  // makes them 3 and 4, and the three dots stand for the missing 2 and 4.
  state.roomCount = 4;  // the browser read the count before nodes added 5 and 6
  Compact();
  EXPECT_EQ(RoomNames(), (std::vector<std::string>{"RM1.VAK", "RM2.VAK", "RM3.VAK", "RM4.VAK"}));
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"4", "1", "2", "3"}));
  EXPECT_EQ(progressLine, "Working...");
}

// Rooms 2, 4 and 5 become 1, 2 and 3, so the new RM2.VAK is the old Rm4.Vak, not the old rm2.vak;
// its title tells them apart.
TEST_F(CompactRoomsTest, RoomFilesInAnySpellingMoveToCapitals) {
  door.WriteCount(5);
  door.Write("rm2.vak", CrLf({"7", "Two", "7", "A"}));
  door.Write("Rm4.Vak", CrLf({"7", "Four", "7", "A", "`O", "x", "2"}));
  door.Write("RM5.vak", CrLf({"7", "Five", "7", "A", "`O", "x", "4"}));
  Compact();
  EXPECT_EQ(RoomNames(), (std::vector<std::string>{"RM1.VAK", "RM2.VAK", "RM3.VAK"}));
  EXPECT_EQ(Lines("RM2.VAK")[1], "Four");
  EXPECT_EQ(Links("RM2.VAK"), std::vector<std::string>{"1"});
  EXPECT_EQ(Links("RM3.VAK"), std::vector<std::string>{"2"});
}

TEST_F(CompactRoomsTest, HistoryFollowsTheRooms) {
  Rooms({1, 2, 4, 6}, 6);
  // With 2, 4 and 6 becoming 2, 3 and 4, the visits read 1, 3, gone, 3, 4, gone, 2. Room 3 is
  // expected once, not twice running, and 9 is dropped here although a link to 9 would be kept.
  for (RoomNumber room : {1, 4, 3, 4, 6, 9, 2}) state.history.Push(room);
  Compact();
  EXPECT_EQ(state.history.Entries(), (std::deque<RoomNumber>{1, 3, 4, 2}));
}

TEST_F(CompactRoomsTest, AsksBeforeWorkingWhenAnotherNodeIsWriting) {
  Rooms({1, 3}, 3);
  door.WriteLines("NODES.VAK", {"0", "0", "0", "0", "3", "2", "END"});
  DoorSnapshot before = Snapshot();
  io.Type("n");
  Compact();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{
                " Please choose an option : C",
                " A node is writing a page; renumbering may misdirect it. Continue? [Y/N] :"}));
  // The refusal left the door untouched, so the same compaction runs again and only the answer
  // differs.
  io.Type("y");
  Compact();
  EXPECT_EQ(RoomNames(), (std::vector<std::string>{"RM1.VAK", "RM2.VAK"}));
}

TEST_F(CompactRoomsTest, ProgressLineFollowsThePrompt) {
  Rooms({1, 3}, 3);
  std::vector<std::string> rows;
  // Replaces the hook from SetUp. Empty screens are skipped, or the final clearing would wipe out
  // the rows just caught.
  io.onOutput = [&](const Screen& s) {
    if (!test::ScreenText(s).empty()) rows = {test::Row(s, 1), test::Row(s, 2)};
  };
  Compact();
  EXPECT_EQ(rows, (std::vector<std::string>{" Please choose an option : C", "Working.."}));
}

TEST_F(CompactRoomsTest, BreakTakesEffectOnceTheRoomsAreCompacted) {
  Rooms({2, 4}, 4);
  io.onOutput = [&](const Screen& s) {
    // Asks for the break at the first mark, while the work is still going on. Compact must finish
    // files and count before it throws, or the door would be left half renumbered.
    if (test::Row(s, 2) == "Working.") io.RequestBreak();
  };
  EXPECT_THROW(Compact(), BreakExit);
  EXPECT_EQ(RoomNames(), (std::vector<std::string>{"RM1.VAK", "RM2.VAK"}));
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"2", "1", "2", "3"}));
}

// Room 3 has to become room 2, so its file cannot stay as it is. The one key typed must be used up
// by the refusal.
TEST_F(CompactRoomsTest, ReadOnlyRoomThatMustChangeIsRefusedBeforeAnyChange) {
  Rooms({1, 3}, 3);
  std::filesystem::permissions(door.path() + "/RM3.VAK", std::filesystem::perms::owner_read);
  DoorSnapshot before = Snapshot();
  io.Type("x");
  Compact();
  EXPECT_EQ(RefusalRows(), Refused(" RM3.VAK is read-only; nothing was changed."));
  EXPECT_EQ(io.KeysLeft(), 0u);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CompactRoomsTest, SecondSpellingOfAMovingRoomIsRefusedBeforeAnyChange) {
  Rooms({1, 3}, 3);
  door.Write("rm3.vak", CrLf({"7", "Shadow", "7", "A"}));
  // Taken after the second spelling is written, so the comparison covers both files: neither may
  // be renamed, merged or removed.
  DoorSnapshot before = Snapshot();
  io.Type("x");
  Compact();
  EXPECT_EQ(RefusalRows(), Refused(" RM3.VAK and rm3.vak are both room 3; nothing was changed."));
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace vak::test
