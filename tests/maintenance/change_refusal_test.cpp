// Delete and compaction refuse, before any change, a door whose files they
// could not change whole: a read-only count file or room they must change,
// a room number held by something that is not a plain file, a room spelled
// twice, a journal left by an unfinished change. The refusal is one line,
// one key, and back to the browser with every byte as it was.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "changes/change_guard.h"
#include "maintenance/compact_rooms.h"
#include "maintenance/delete_room.h"
#include "store/change_set.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/child_check.h"

namespace vak::test {
namespace {

namespace fs = std::filesystem;

// Rooms 1, 2, 4, 5 and 6 of 6 (3 is missing, so compaction moves 4 to 6);
// room 1 links to 4, room 6 to 5.
void LayStore(const TempDoor& door) {
  door.WriteCount(6, 1, 2, 3);
  door.WriteRoom(1, "One", {}, {{"a", "4"}, {"b", "2"}});
  door.WriteRoom(2, "Two", {}, {{"a", "1"}});
  door.WriteRoom(4, "Four", {}, {{"a", "6"}});
  door.WriteRoom(5, "Five", {}, {{"a", "1"}});
  door.WriteRoom(6, "Six", {}, {{"a", "5"}});
}

void ReadOnly(const TempDoor& door, const std::string& name) {
  fs::permissions(door.path() + "/" + name, fs::perms::owner_read | fs::perms::group_read);
}

void Replace(const TempDoor& door, const std::string& name, bool fifo) {
  std::string path = door.path() + "/" + name;
  fs::remove(path);
  if (fifo) {
    ::mkfifo(path.c_str(), 0644);
  } else {
    fs::create_directory(path);
    door.Write(name + "/INSIDE", "kept");
  }
}

enum class Operation { kCompact, kDelete };

// True when the text stands alone on a row of the screen (the blank that
// ends it is not kept on the screen), and the row below asks for the key
// the refusal waits for.
bool ShownOnARow(const Screen& screen, std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return ("\n" + ScreenText(screen) + "\n")
             .find("\n" + line + "\n Press any key to continue.\n") != std::string::npos;
}

struct Case {
  const char* what;
  Operation operation;
  RoomNumber room;  // the room on screen, which delete deletes
  void (*fault)(const TempDoor&);
  std::string line;
};

// Runs the operation in a child, which an open that blocks cannot hang for
// ever; the refusal must have been shown and its one key read.
std::string RefusedInChild(const TempDoor& door, const Case& c) {
  return RunInChild([&]() -> std::string {
    ::alarm(10);
    ScriptedIo io(c.operation == Operation::kDelete ? "yx" : "x");
    Console console(io);
    Session session{console, door.dir()};
    BrowserState state;
    state.roomCount = 6;
    state.currentRoom = c.room;
    try {
      if (c.operation == Operation::kDelete) {
        DeleteRoom(session, state);
      } else {
        CompactRooms(session, state);
      }
    } catch (const std::exception& error) {
      return std::string("stopped: ") + error.what();
    }
    ChildExpectations expect;
    expect.Expect(ShownOnARow(console.screen(), c.line),
                  "no line \"" + c.line + "\" in\n" + ScreenText(console.screen()));
    expect.Expect(io.KeysLeft() == 0, "the refusal read no key");
    expect.Expect(state.currentRoom == c.room && state.roomCount == 6, "the browser moved on");
    return expect.Report();
  });
}

TEST(ChangeRefusalTest, RefusedBeforeAnyChange) {
  const Case cases[] = {
      {"compaction, read-only count file", Operation::kCompact, 1,
       [](const TempDoor& door) { ReadOnly(door, "VAK.DAT"); },
       " VAK.DAT is read-only; nothing was changed. "},
      {"deleting the last room, read-only count file", Operation::kDelete, 6,
       [](const TempDoor& door) { ReadOnly(door, "VAK.DAT"); },
       " VAK.DAT is read-only; nothing was changed. "},
      {"compaction, read-only room that only moves", Operation::kCompact, 1,
       [](const TempDoor& door) { ReadOnly(door, "RM5.VAK"); },
       " RM5.VAK is read-only; nothing was changed. "},
      {"delete, read-only room that links to it", Operation::kDelete, 5,
       [](const TempDoor& door) { ReadOnly(door, "RM6.VAK"); },
       " RM6.VAK is read-only; nothing was changed. "},
      {"compaction, a folder named as a room", Operation::kCompact, 1,
       [](const TempDoor& door) { Replace(door, "RM5.VAK", false); },
       " RM5.VAK is not a plain file; nothing was changed. "},
      {"delete, a folder named as a room", Operation::kDelete, 4,
       [](const TempDoor& door) { Replace(door, "RM5.VAK", false); },
       " RM5.VAK is not a plain file; nothing was changed. "},
      {"compaction, a FIFO named as a room", Operation::kCompact, 1,
       [](const TempDoor& door) { Replace(door, "RM5.VAK", true); },
       " RM5.VAK is not a plain file; nothing was changed. "},
      {"delete, a FIFO named as a room", Operation::kDelete, 4,
       [](const TempDoor& door) { Replace(door, "RM5.VAK", true); },
       " RM5.VAK is not a plain file; nothing was changed. "},
      {"delete, the room spelled twice", Operation::kDelete, 1,
       [](const TempDoor& door) { door.Write("rm1.vak", CrLf({"7", "Shadow", "7", "A"})); },
       " RM1.VAK and rm1.vak are both room 1; nothing was changed. "},
      {"delete, another room spelled twice", Operation::kDelete, 1,
       [](const TempDoor& door) { door.Write("rm5.vak", CrLf({"7", "Shadow", "7", "A"})); },
       " RM5.VAK and rm5.vak are both room 5; nothing was changed. "},
      {"compaction, the count file spelled twice", Operation::kCompact, 1,
       [](const TempDoor& door) { door.Write("vak.dat", CrLf({"30", "0", "0", "0"})); },
       " VAK.DAT and vak.dat are both the count file; nothing was changed. "},
      {"delete, the node table spelled twice", Operation::kDelete, 4,
       [](const TempDoor& door) {
         door.Write("NODES.VAK", CrLf({"0", "0", "END"}));
         door.Write("nodes.vak", CrLf({"0", "0", "END"}));
       },
       " NODES.VAK and nodes.vak are both the node table; nothing was changed. "},
      {"compaction, a journal left by an unfinished change", Operation::kCompact, 1,
       [](const TempDoor& door) { door.Write("~VAKJRNL/COMMIT", ""); },
       " ~VAKJRNL holds an unfinished change of the rooms; nothing was changed. "},
      {"delete, a journal left by an unfinished change", Operation::kDelete, 4,
       [](const TempDoor& door) { door.Write("~VAKJRNL/COMMIT", ""); },
       " ~VAKJRNL holds an unfinished change of the rooms; nothing was changed. "},
  };
  for (const Case& c : cases) {
    TempDoor door;
    LayStore(door);
    c.fault(door);
    DoorSnapshot before = EntriesOf(door);
    EXPECT_EQ(RefusedInChild(door, c), "") << c.what;
    EXPECT_EQ(EntriesOf(door), before) << c.what;
  }
}

// What the check of one room makes of each kind of entry, both from the
// types the listing gives and, as on a file system whose listing gives
// none, from a look at the entry itself: "" when accepted, else the
// refusal. A link to a plain file is a room like any other.
TEST(ChangeRefusalTest, RoomTypeFromTheListingOrALook) {
  TempDoor door;
  door.Write("PLAIN.TXT", "7\r\n");
  ::mkfifo((door.path() + "/PIPE").c_str(), 0644);
  door.WriteRoom(1, "One", {});
  fs::create_symlink("PLAIN.TXT", door.path() + "/RM2.VAK");
  Replace(door, "RM3.VAK", true);
  Replace(door, "RM4.VAK", false);
  fs::create_symlink("GONE.TXT", door.path() + "/RM5.VAK");
  fs::create_symlink("PIPE", door.path() + "/RM6.VAK");
  door.WriteRoom(7, "Seven", {});
  ReadOnly(door, "RM7.VAK");
  struct RoomCase {
    long room;
    bool moves;
    std::string outcome;
  };
  const RoomCase cases[] = {
      {1, true, ""},
      {2, true, ""},
      {3, false, "RM3.VAK is not a plain file; nothing was changed."},
      {4, false, "RM4.VAK is not a plain file; nothing was changed."},
      {5, false, "RM5.VAK is not a plain file; nothing was changed."},
      {6, false, "RM6.VAK is not a plain file; nothing was changed."},
      {7, false, ""},
      {7, true, "RM7.VAK is read-only; nothing was changed."},
  };
  for (ListedTypes types : {ListedTypes::kUsed, ListedTypes::kIgnored}) {
    RoomDirectory rooms(door.dir(), types);
    for (const RoomCase& c : cases) {
      std::string outcome;
      try {
        CheckRoom(door.dir(), rooms, c.room, c.moves);
      } catch (const ChangeRefused& refusal) {
        outcome = refusal.what();
      }
      EXPECT_EQ(outcome, c.outcome) << "room " << c.room << (c.moves ? ", moved" : "")
                                    << (types == ListedTypes::kUsed ? "" : ", no listed types");
    }
  }
}

// The count file is not rewritten by deleting a room in the middle, so the
// deletion goes through; the compaction the sysop then asks for refuses.
class RefusedCompactionAfterDeletionTest : public MaintenanceTest {};

TEST_F(RefusedCompactionAfterDeletionTest, KeepsTheDeletionAndRenumbersNothing) {
  LayStore(door);
  ReadOnly(door, "VAK.DAT");
  state.roomCount = 6;
  state.currentRoom = 4;
  io.Type("yyx");
  DeleteRoom(session, state);
  EXPECT_TRUE(ShownOnARow(screen(), " VAK.DAT is read-only; nothing was changed. ")) << ScreenText();
  EXPECT_EQ(io.KeysLeft(), 0u);
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"RM1.VAK", "RM2.VAK", "RM5.VAK", "RM6.VAK",
                                                    "VAK.DAT", "VAKEDIT.LCK"}));
  EXPECT_EQ(Links("RM1.VAK"), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(Links("RM6.VAK"), std::vector<std::string>{"5"});
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"6", "1", "2", "3"}));
}

}  // namespace
}  // namespace vak::test
