// An import cut short at each step, as a crash leaves the door, and what
// the next start of vakedit makes of it before the main menu.
#include <sys/stat.h>

#include "changes/import_journal.h"
#include "packs/import_room_pack.h"
#include "platform/doorfs/exact_files.h"
#include "shell/program.h"
#include "tests/packs/pack_screens_fixture.h"

namespace vak::test {
namespace {

const std::string kStaged = std::string(kImportStagingFolder) + "/";
const std::string kBackup = std::string(kImportBackupFolder) + "/";

class ImportRecoveryTest : public PackScreensTest {
 protected:
  void SetUp() override {
    PackScreensTest::SetUp();
    WriteDoorRooms(5);
    door.Write("RMINFO.VAK", "5\r\n");
    door.WriteLines("VAK.DAT", {"5", "a", "b", "c"});
  }
  // The pack's two rooms and header, unpacked in full.
  void StagePackOfTwo() const {
    door.Write(kStaged + "RM1.VAK", PackRoom(1));
    door.Write(kStaged + "RM2.VAK", PackRoom(2));
    door.Write(kStaged + "RMINFO.VAK", "2\r\n");
  }
  // The commit record of that pack, each room under the spelling given.
  void WriteCommitRecord(const Names& rooms = {"RM1.VAK", "RM2.VAK", "RMINFO.VAK"}) const {
    WriteImportJournal(door.dir(),
                       ImportJournal{ImportPhase::kCommit, "2", {"a", "b", "c"}, rooms});
  }
  // A journal as earlier versions wrote it, which named no rooms.
  void WriteEarlierJournal(const std::string& phase) const {
    door.WriteLines(std::string(kImportJournalName),
                    {"VAKEDIT ROOM PACK IMPORT", phase, "2", "a", "b", "c"});
  }
  // Starts vakedit, reads the recovery line and leaves at the main menu.
  std::string Restart() {
    std::string line;
    io.onWait = [&](const Screen& s) {
      if (line.empty() && test::Row(s, 2) == " Press any key to continue.") line = test::Row(s, 1);
    };
    io.Type(" q");
    EXPECT_EQ(RunProgram(session), 0);
    EXPECT_EQ(io.KeysLeft(), 0u);
    return line;
  }
  void ExpectThePacksRooms() const {
    EXPECT_EQ(RoomFiles(), (Names{"RM1.VAK", "RM2.VAK", "RMINFO.VAK"}));
    EXPECT_EQ(door.Read("RM1.VAK"), PackRoom(1));
    EXPECT_EQ(door.Read("RM2.VAK"), PackRoom(2));
    EXPECT_EQ(door.Read("RMINFO.VAK"), "2\r\n");
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"2", "a", "b", "c"}));
    ExpectNoImportLeftovers();
  }
  void MoveIn(const Names& rooms) const {
    for (const std::string& room : rooms) {
      door.Write(room, door.Read(kStaged + room));
      door.dir().Remove(kStaged + room);
    }
  }
  void MoveAside(const Names& rooms) const {
    for (const std::string& room : rooms) {
      door.Write(kBackup + room, door.Read(room));
      door.dir().Remove(room);
    }
  }
};

TEST_F(ImportRecoveryTest, CutShortWhileUnpackingIsUndone) {
  WriteImportJournal(door.dir(), ImportJournal{});
  door.Write(kStaged + "RM1.VAK", PackRoom(1));
  door.Write("~VAK00001234.TMP/RM2.VAK", "half unpacked");  // PKUNZIP's own folder
  EXPECT_EQ(Restart(), " The interrupted room pack import was rolled back; no room was changed.");
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 5));
  ExpectDoorRoomsIntact(5);
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"5", "a", "b", "c"}));
  ExpectNoImportLeftovers();
}

TEST_F(ImportRecoveryTest, AJournalThatCannotBeReadIsTakenForUnpacking) {
  door.Write(std::string(kImportJournalName), "VAKEDIT ROOM PACK IMPORT\r\nBACK");
  StagePackOfTwo();
  Restart();
  ExpectDoorRoomsIntact(5);
  ExpectNoImportLeftovers();
}

// Past the commit record the import only goes forward, from wherever the
// crash left it.
TEST_F(ImportRecoveryTest, CutShortAfterTheCommitRecordIsCompleted) {
  const Names pack{"RM1.VAK", "RM2.VAK", "RMINFO.VAK"};
  struct Case {
    const char* what;
    Names movedIn;
    bool countWritten;
    Names removed;  // of the rooms the pack does not hold
    bool stagingGone;
  } cases[] = {
      {"before any room moved", {}, false, {}, false},
      {"with one room moved in", {"RM1.VAK"}, false, {}, false},
      {"with every room in", pack, false, {}, false},
      {"with the count written and one old room removed", pack, true, {"RM4.VAK"}, false},
      {"with the staging folder gone", pack, true, {"RM3.VAK", "RM4.VAK", "RM5.VAK"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    StagePackOfTwo();
    WriteCommitRecord();
    MoveIn(c.movedIn);
    if (c.countWritten) door.WriteLines("VAK.DAT", {"2", "a", "b", "c"});
    for (const std::string& room : c.removed) door.dir().Remove(room);
    if (c.stagingGone) RemoveExactDirectory(door.dir(), std::string(kImportStagingFolder));
    EXPECT_EQ(Restart(), " The interrupted room pack import was completed.");
    ExpectThePacksRooms();
  }
}

// The rooms take the spellings the commit record gives, the current
// rooms' own, so no room is left in a second spelling.
TEST_F(ImportRecoveryTest, ARoomTakesTheSpellingTheCommitRecordGives) {
  door.dir().Remove("RM2.VAK");
  door.Write("rm2.vak", "old two");
  StagePackOfTwo();
  WriteCommitRecord({"RM1.VAK", "rm2.vak", "RMINFO.VAK"});
  Restart();
  EXPECT_EQ(RoomFiles(), (Names{"RM1.VAK", "RMINFO.VAK", "rm2.vak"}));
  EXPECT_EQ(door.Read("rm2.vak"), PackRoom(2));
  ExpectNoImportLeftovers();
}

// A start that cannot finish says which file stops it and why, keeps the
// journal, and goes no further than the report; the start after the sysop
// has mended it completes the import.
TEST_F(ImportRecoveryTest, AStartThatCannotFinishNamesTheFileAndKeepsTheJournal) {
  StagePackOfTwo();
  WriteCommitRecord();
  door.dir().Remove("RM2.VAK");
  door.Write("RM2.VAK/inside", "a folder in the room's place");
  io.Type(" q");
  EXPECT_EQ(RunProgram(session), 5);
  EXPECT_NE(Flowed().find(" The interrupted room pack import cannot be completed: RM2.VAK "
                          "cannot be replaced: is a directory."),
            std::string::npos)
      << ScreenText();
  EXPECT_NE(ScreenText().find("Runtime error 005 at "), std::string::npos) << ScreenText();
  EXPECT_TRUE(door.Exists(std::string(kImportJournalName)));
  EXPECT_EQ(door.Read(kStaged + "RM2.VAK"), PackRoom(2));
  EXPECT_EQ(door.Read("RM1.VAK"), PackRoom(1));  // moved in; never moved back

  door.dir().Remove("RM2.VAK/inside");
  RemoveExactDirectory(door.dir(), "RM2.VAK");
  ScriptedIo again;
  Console console2(again);
  Session session2{console2, door.dir()};
  again.Type(" q");
  EXPECT_EQ(RunProgram(session2), 0);
  ExpectThePacksRooms();
}

TEST_F(ImportRecoveryTest, ADamagedCommitRecordStopsTheStartAndChangesNothing) {
  StagePackOfTwo();
  door.WriteLines(std::string(kImportJournalName),
                  {"VAKEDIT ROOM PACK IMPORT", "COMMIT", "2", "a", "b", "c", "RM1.VAK"});
  io.Type(" q");
  EXPECT_NE(RunProgram(session), 0);
  EXPECT_NE(Flowed().find("cannot be completed: ~VAKIMP.JNL is damaged."), std::string::npos)
      << ScreenText();
  ExpectDoorRoomsIntact(5);
  EXPECT_TRUE(door.Exists(std::string(kImportJournalName)));
  EXPECT_EQ(door.Read(kStaged + "RM1.VAK"), PackRoom(1));
}

// Earlier versions moved the current rooms aside into a folder of their
// own first; an import they left unfinished is completed all the same.
TEST_F(ImportRecoveryTest, AnEarlierVersionsImportIsCompleted) {
  struct Case {
    const char* phase;
    Names movedAside;
    Names movedIn;
  } cases[] = {
      {"BACKUP", {}, {}},
      {"BACKUP", {"RM1.VAK", "RM3.VAK"}, {}},
      {"INSTALL", RoomsAndHeader(1, 5), {"RM1.VAK"}},
      {"INSTALL", RoomsAndHeader(1, 5), {"RM1.VAK", "RM2.VAK", "RMINFO.VAK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    SetUp();
    StagePackOfTwo();
    WriteEarlierJournal(c.phase);
    MoveAside(c.movedAside);
    MoveIn(c.movedIn);
    EXPECT_EQ(Restart(), " The interrupted room pack import was completed.");
    ExpectThePacksRooms();
  }
}

TEST_F(ImportRecoveryTest, NoJournalMeansNoMessage) {
  io.Type("q");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(Row(5), "    Varek Anlo Kimmer");
  ExpectDoorRoomsIntact(5);
}

}  // namespace
}  // namespace vak::test
