// What the fault and kill sweeps found for delete and compaction, kept as
// scenario tests: a directory listing that fails, a room DEL cannot
// remove, and a Ctrl-Break while the rooms are being changed.
#include <sys/syscall.h>

#include <cerrno>
#include <filesystem>

#include "maintenance/compact_rooms.h"
#include "maintenance/delete_room.h"
#include "platform/doorfs/dos_error.h"
#include "store/journal.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/child_check.h"

namespace vak::test {
namespace {

class DoorFaultsTest : public MaintenanceTest {
 protected:
  // Rooms 1, 2, 4 and 5 of 5, linking to 4 and 5 (room 5 only to 4).
  void SetUp() override {
    door.WriteCount(5, 1, 2, 3);
    for (long room : {1, 2, 4}) Room(room, {"4", "5"});
    Room(5, {"4"});
    state.roomCount = 5;
    state.currentRoom = 5;
  }
};

// A listing cut short made every room look missing: compaction wrote a
// count of 0 and delete left the links to the room it removed.
TEST_F(DoorFaultsTest, FailedListingStopsBeforeAnyChange) {
  struct Case {
    const char* what;
    std::string keys;
    void (*run)(Session&, BrowserState&);
  } cases[] = {
      {"compaction", "", CompactRooms},
      {"delete", "yn", DeleteRoom},
  };
  for (const Case& c : cases) {
    DoorSnapshot before = Snapshot();
    std::string report = RunInChild([&]() -> std::string {
      std::string reason = RefuseSystemCall(SYS_getdents64, EIO);
      if (!reason.empty()) return kSkipPrefix + ("cannot refuse system calls: " + reason);
      io.Type(c.keys);
      try {
        c.run(session, state);
      } catch (const RunTimeError& error) {
        return error.code() == dos::kReadFault ? ""
                                               : "stopped with " + std::to_string(error.code());
      }
      return "went on without the listing";
    });
    if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "") << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
}

// DEL's result is never examined: the room it could not remove stays with
// every link to it cleared. It was the last room, so the count drops below
// it and the compaction after it leaves it alone.
TEST_F(DoorFaultsTest, RoomDelCannotRemoveIsKeptByTheCompactionAfterIt) {
  std::filesystem::permissions(door.path() + "/RM5.VAK", std::filesystem::perms::owner_read);
  bool denied = false;
  io.onOutput = [&](const Screen& s) {
    denied = denied || test::ScreenText(s).find("Access denied") != std::string::npos;
  };
  io.Type("yy");
  DeleteRoom(session, state);
  EXPECT_TRUE(denied);
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"3", "1", "2", "3"}));
  EXPECT_EQ(Links("RM5.VAK"), std::vector<std::string>{"4"});
  EXPECT_EQ(Links("RM1.VAK"), (std::vector<std::string>{"3", "0"}));
  EXPECT_EQ(Lines("RM3.VAK")[1], "Room 4");
}

// A break noticed while the rooms change ends the program only once the
// change is whole: the count written, the question after it never asked.
TEST_F(DoorFaultsTest, BreakDuringDeleteTakesEffectOnceItHasFinished) {
  struct Case {
    const char* what;
    bool readOnly;  // DEL then writes "Access denied" while the break is held
  } cases[] = {{"removed", false}, {"read-only", true}};
  for (const Case& c : cases) {
    std::error_code ignored;
    std::filesystem::permissions(door.path() + "/RM5.VAK", std::filesystem::perms::owner_all,
                                 ignored);
    SetUp();
    if (c.readOnly)
      std::filesystem::permissions(door.path() + "/RM5.VAK", std::filesystem::perms::owner_read);
    ScriptedIo keys("yy");
    Console fresh(keys);  // a console that has not yet ended by a break
    Session on{fresh, door.dir()};
    on.journalProbe = [&](size_t step) {
      if (step == 0) keys.RequestBreak();
    };
    EXPECT_THROW(DeleteRoom(on, state), BreakExit) << c.what;
    EXPECT_EQ(door.Exists("RM5.VAK"), c.readOnly) << c.what;
    EXPECT_EQ(Links("RM1.VAK"), (std::vector<std::string>{"4", "0"})) << c.what;
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"4", "1", "2", "3"})) << c.what;
    EXPECT_FALSE(door.Exists(std::string(kJournalFolder))) << c.what;
    std::string text = test::ScreenText(fresh.screen());
    EXPECT_NE(text.find("^C"), std::string::npos) << c.what;
    EXPECT_EQ(text.find("compacted"), std::string::npos) << c.what;
    EXPECT_EQ(keys.KeysLeft(), 1u) << c.what;
  }
}

}  // namespace
}  // namespace vak::test
