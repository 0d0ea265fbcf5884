// An import cut short at each phase, as a crash leaves the door, and what
// the next start of vakedit makes of it before the main menu.
#include "packs/import_journal.h"
#include "packs/import_room_pack.h"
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
  void WriteJournal(ImportPhase phase) const {
    WriteImportJournal(door.dir(), ImportJournal{phase, "2", {"a", "b", "c"}});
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
};

TEST_F(ImportRecoveryTest, CutShortWhileUnpackingIsUndone) {
  WriteJournal(ImportPhase::kStage);
  door.Write(kStaged + "RM1.VAK", PackRoom(1));
  door.Write("~VAK00001234.TMP/RM2.VAK", "half unpacked");  // PKUNZIP's own folder
  EXPECT_EQ(Restart(),
            " The interrupted room pack import was rolled back; no room was changed.");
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

TEST_F(ImportRecoveryTest, CutShortBeforeTheRoomsMovedAsideIsCompleted) {
  StagePackOfTwo();
  WriteJournal(ImportPhase::kBackUp);
  EXPECT_EQ(Restart(), " The interrupted room pack import was completed.");
  ExpectThePacksRooms();
}

TEST_F(ImportRecoveryTest, CutShortWhileTheRoomsMovedAsideIsCompleted) {
  StagePackOfTwo();
  WriteJournal(ImportPhase::kBackUp);
  for (const char* room : {"RM1.VAK", "RM3.VAK"}) {
    door.Write(kBackup + room, door.Read(room));
    door.dir().Remove(room);
  }
  Restart();
  ExpectThePacksRooms();
}

TEST_F(ImportRecoveryTest, CutShortWhileThePacksRoomsMovedInIsCompleted) {
  StagePackOfTwo();
  WriteJournal(ImportPhase::kInstall);
  for (long n = 1; n <= 5; ++n) {
    std::string room = "RM" + std::to_string(n) + ".VAK";
    door.Write(kBackup + room, door.Read(room));
    door.dir().Remove(room);
  }
  door.dir().Remove("RMINFO.VAK");
  door.Write("RM1.VAK", door.Read(kStaged + "RM1.VAK"));  // one moved in already
  door.dir().Remove(kStaged + "RM1.VAK");
  Restart();
  ExpectThePacksRooms();
}

TEST_F(ImportRecoveryTest, CutShortWhileClearingUpIsCompleted) {
  WriteJournal(ImportPhase::kInstall);
  door.Write("RM1.VAK", PackRoom(1));
  door.Write("RM2.VAK", PackRoom(2));
  door.Write("RMINFO.VAK", "2\r\n");
  for (long n = 3; n <= 5; ++n) door.dir().Remove("RM" + std::to_string(n) + ".VAK");
  door.Write(kBackup + "RM4.VAK", DoorRoom(4));
  Restart();
  ExpectThePacksRooms();
}

TEST_F(ImportRecoveryTest, NoJournalMeansNoMessage) {
  io.Type("q");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(Row(5), "    Varek Anlo Kimmer");
  ExpectDoorRoomsIntact(5);
}

}  // namespace
}  // namespace vak::test
