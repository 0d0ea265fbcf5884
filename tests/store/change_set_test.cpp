// A change to many rooms: nothing outside the journal moves before the
// commit, an abandoned change leaves the door as it was, a second change
// waits for the first, and the commit applies every step in order.
#include "store/change_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/doorfs/exact_files.h"
#include "store/room_count.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

class ChangeSetTest : public ::testing::Test {
 protected:
  ChangeSetTest() {
    // Each file holds its own name, so after a move the contents still tell which room it was. The
    // third name is in lower case and has to be given to the change set in that form.
    for (const char* room : {"RM1.VAK", "RM2.VAK", "rm3.vak"}) door.Write(room, room);
    door.WriteCount(3, 1, 2, 3);
  }

  TempDoor door;
};

TEST_F(ChangeSetTest, NothingChangesBeforeTheCommitAndAnAbandonedChangeLeavesNoTrace) {
  const Names before = door.Names();
  {
    ChangeSet changes(door.dir(), "deletion of room 2");
    changes.Remove("RM2.VAK");
    changes.Move("rm3.vak", "RM2.VAK");
    changes.Replace("RM1.VAK", 0644, "new 1", MarkOf("RM1.VAK"));
    changes.SetRoomCount(3, 2);
    EXPECT_EQ(door.Read("RM1.VAK"), "RM1.VAK");
    EXPECT_TRUE(door.Exists("rm3.vak"));
  }
  EXPECT_EQ(door.Names(), before);
  EXPECT_EQ(door.Read("RM1.VAK"), "RM1.VAK");
}

TEST_F(ChangeSetTest, CommitAppliesEveryStepInOrderAndRemovesTheJournal) {
  ChangeSet changes(door.dir(), "deletion of room 2");
  changes.Remove("RM2.VAK");
  changes.Move("rm3.vak", "RM2.VAK");  // free only once the removal is done
  changes.Replace("RM1.VAK", 0644, "new 1", MarkOf("RM1.VAK"));
  changes.SetRoomCount(3, 2);
  AppliedChanges applied = changes.Commit();
  EXPECT_TRUE(applied.countWritten);
  // Beside the rooms only the lock file, which holds the raised generation.
  EXPECT_EQ(door.Names(), (Names{"RM1.VAK", "RM2.VAK", "VAK.DAT", "VAKEDIT.LCK"}));
  EXPECT_EQ(door.Read("RM1.VAK"), "new 1");
  EXPECT_EQ(door.Read("RM2.VAK"), "rm3.vak");
  RoomCountFile count = ReadRoomCount(door.dir());
  EXPECT_EQ(count.roomCount, 2);
  EXPECT_EQ(count.carried, (std::array<int16_t, 3>{1, 2, 3}));
}

// The commit says what became of each room file it removes, so that a
// change never has to guess from the directory whether a room went: a
// read-only room stays (as DEL leaves it), one gone already counts as gone,
// and a removal in the caller's way answers for itself.
TEST_F(ChangeSetTest, CommitSaysWhatBecameOfEachRemovedRoom) {
  ::chmod((door.path() + "/RM2.VAK").c_str(), 0444);
  const RemoveRoomFile keptByTheCaller = [](const std::string&) {
    return DosCode(dos::kWriteProtected);
  };
  struct RemovalCase {
    const char* what;
    RemoveRoomFile remove;
    std::vector<std::pair<std::string, DosCode>> expected;
  };
  const RemovalCase cases[] = {
      {"removed as DEL removes",
       {},
       {{"RM1.VAK", DosCode()}, {"RM2.VAK", DosCode(dos::kAccessDenied)}, {"RM4.VAK", DosCode()}}},
      {"removed in the caller's way",
       keptByTheCaller,
       {{"RM1.VAK", DosCode(dos::kWriteProtected)},
        {"RM2.VAK", DosCode(dos::kWriteProtected)},
        {"RM4.VAK", DosCode()}}},
  };
  for (const RemovalCase& c : cases) {
    door.Write("RM1.VAK", "RM1.VAK");
    ChangeSet changes(door.dir(), "deletion of rooms 1, 2 and 4");
    for (const char* room : {"RM1.VAK", "RM2.VAK", "RM4.VAK"}) changes.Remove(room);
    AppliedChanges applied = changes.Commit(c.remove);
    std::vector<std::pair<std::string, DosCode>> said;
    for (const RoomRemoval& removal : applied.removals) said.emplace_back(removal.spelling, removal.kept);
    EXPECT_EQ(said, c.expected) << c.what;
    EXPECT_TRUE(door.Exists("RM2.VAK")) << c.what;
    EXPECT_EQ(door.Exists("RM1.VAK"), c.remove != nullptr) << c.what;
  }
}

TEST_F(ChangeSetTest, CountLeftAloneWhenANodeChangedItMeanwhile) {
  ChangeSet changes(door.dir(), "compaction of the rooms");
  changes.SetRoomCount(3, 2);
  // Written after the step was recorded and before the commit, so the file holds 4 where the
  // change expects 3. The commit still completes, but skips the count and reports that in
  // countWritten.
  door.WriteCount(4, 1, 2, 3);  // a node added a room
  AppliedChanges applied = changes.Commit();
  EXPECT_FALSE(applied.countWritten);
  EXPECT_EQ(ReadRoomCount(door.dir()).roomCount, 4);
}

// A room of two options leading to these rooms.
std::string TwoWays(int first, int second) {
  return "B\r\nT\r\n3\r\nA\r\n`O\r\nGo\r\n" + std::to_string(first) + "\r\n`O\r\nNew\r\n" +
         std::to_string(second) + "\r\n";
}

struct Killed {};

// A node commits a page behind room 1 (its second option, to room 10)
// after the change read room 1 and before the staged copy replaces it.
// The room keeps the node's link and takes the change's relink, once,
// whether the change ends in the run or at the next start.
TEST_F(ChangeSetTest, RoomANodeRewroteMeanwhileIsRelinkedFromItsNewBytes) {
  struct Case {
    const char* what;
    Relink relink;
    int links;       // room 1's first link as read
    int relinked;    // what the change makes of it
    bool killed;     // the run is killed right after room 1's rename
  } cases[] = {
      {"a delete's cleared link", Relink{{5}}, 5, 0, false},
      {"a renumbering", Relink{{}, 9, {3}}, 4, 3, false},
      {"a renumbering completed by the next start", Relink{{}, 9, {3}}, 4, 3, true},
  };
  for (const Case& c : cases) {
    door.Write("RM1.VAK", TwoWays(c.links, 0));
    {
      ChangeSet changes(door.dir(), "compaction of the rooms", c.relink);
      changes.Replace("RM1.VAK", 0644, TwoWays(c.relinked, 0), MarkOf(TwoWays(c.links, 0)));
      changes.Move("RM2.VAK", "RM7.VAK");
      door.Write("RM1.VAK", TwoWays(c.links, 10));
      try {
        changes.Commit({}, [&](size_t step) {
          if (c.killed && step == 1) throw Killed{};
        });
      } catch (const Killed&) {
        EXPECT_EQ(RecoverJournal(door.dir()).kind, RecoveryKind::kCompleted) << c.what;
      }
    }
    EXPECT_EQ(door.Read("RM1.VAK"), TwoWays(c.relinked, 10)) << c.what;
    EXPECT_FALSE(door.Exists(std::string(kJournalFolder))) << c.what;
    door.Write("RM2.VAK", "RM2.VAK");
    (void)RemoveExactFile(door.dir(), "RM7.VAK");
  }
}

// Enough rooms that the replacements are made on several threads, each
// still compared with the room as read.
TEST_F(ChangeSetTest, ManyReplacementsTogetherKeepANodesRewrite) {
  constexpr int kRooms = 600;
  for (int room = 1; room <= kRooms; ++room)
    door.Write("RM" + std::to_string(room) + ".VAK", TwoWays(5, 0));
  {
    ChangeSet changes(door.dir(), "deletion of room 5", Relink{{5}});
    for (int room = 1; room <= kRooms; ++room)
      changes.Replace("RM" + std::to_string(room) + ".VAK", 0644, TwoWays(0, 0),
                      MarkOf(TwoWays(5, 0)));
    changes.Remove("RM5.VAK");
    door.Write("RM432.VAK", TwoWays(5, 601));  // a node's new page
    changes.Commit();
  }
  EXPECT_FALSE(door.Exists("RM5.VAK"));
  EXPECT_EQ(door.Read("RM432.VAK"), TwoWays(0, 601));
  for (int room = 1; room <= kRooms; ++room) {
    if (room == 5 || room == 432) continue;
    ASSERT_EQ(door.Read("RM" + std::to_string(room) + ".VAK"), TwoWays(0, 0)) << room;
  }
  EXPECT_FALSE(door.Exists(std::string(kJournalFolder)));
}

TEST_F(ChangeSetTest, RefusalsComeBeforeAnythingChanges) {
  struct Case {
    const char* name;
    std::function<void(const TempDoor&)> run;
    RefusalKind kind;
    const char* file;
    const char* says;
  } cases[] = {
      {"a read-only room",
       [](const TempDoor& door) {
         ChangeSet changes(door.dir(), "compaction of the rooms");
         changes.Replace("RM1.VAK", 0444, "new", MarkOf("RM1.VAK"));
       },
       RefusalKind::kReadOnly, "RM1.VAK", "RM1.VAK is read-only; nothing was changed."},
      {"a change already under way",
       [](const TempDoor& door) {
         ChangeSet first(door.dir(), "compaction of the rooms");
         ChangeSet second(door.dir(), "deletion of room 1");
       },
       RefusalKind::kUnfinishedChange, "~VAKJRNL",
       "~VAKJRNL holds an unfinished change of the rooms; nothing was changed."},
  };
  for (const Case& c : cases) {
    const Names before = door.Names();
    try {
      c.run(door);
      ADD_FAILURE() << c.name;
    } catch (const ChangeRefused& refusal) {
      EXPECT_EQ(refusal.refusal().kind, c.kind) << c.name;
      EXPECT_EQ(refusal.refusal().file, c.file) << c.name;
      EXPECT_STREQ(refusal.what(), c.says) << c.name;
    }
    EXPECT_EQ(door.Names(), before) << c.name;
    EXPECT_EQ(door.Read("RM1.VAK"), "RM1.VAK") << c.name;
  }
}

}  // namespace
}  // namespace vak::test
