// PKUNZIP: what it unpacks, what it skips and names, the archives it
// refuses whole, and that a refused archive places nothing anywhere.
#include <gtest/gtest.h>

#include "tests/platform/interpreter/archiver_test_support.h"
#include "tests/support/zip_bytes.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

// A sound pack: the header and two rooms, and whatever a case adds.
ZipBytes SoundPack() {
  // One deflated room beside stored entries makes both unpacking ways run. A new builder is
  // returned on every call, so a case can add entries without changing the pack of another.
  return ZipBytes()
      .Stored("RMINFO.VAK", "2\r\n")
      .Deflated("RM1.VAK", RoomBytes("Hall"))
      .Stored("RM2.VAK", RoomBytes("Attic"));
}

// Tests start from an empty door and put their archive at one fixed path, PACK/X.PAK.
// ExpectNothingPlaced depends on that: it fits tests that write nothing else into the door.
class PkunzipTest : public ::testing::Test {
 protected:
  TempDoor door;

  // An empty `into` leaves the command without a destination word, which means the door directory
  // itself. The return value is the printed text, so tests can check both the screen and the
  // files.
  std::string Unpack(const std::string& archive, std::string_view into = "STAGE") {
    door.Write("PACK/X.PAK", archive);
    return RunArchiver(door, "PKUNZIP PACK\\X.PAK " + std::string(into));
  }
  // The door directory holds only the pack folder: nothing was placed.
  void ExpectNothingPlaced(const std::string& what) {
    // Even an empty STAGE folder or a leftover temporary fails here. The second check looks beside
    // the archive, where a temporary could also be left.
    EXPECT_EQ(door.Names(), Names{"PACK"}) << what;
    EXPECT_EQ(door.Names("PACK"), Names{"X.PAK"}) << what;
  }
};

TEST_F(PkunzipTest, UnpacksEveryRoomFileIntoANewFolder) {
  std::string printed = Unpack(SoundPack().Build());
  // Expected in byte order, not in the archive's order, where RMINFO.VAK comes first.
  EXPECT_EQ(door.Names("STAGE"), (Names{"RM1.VAK", "RM2.VAK", "RMINFO.VAK"}));
  EXPECT_EQ(door.Read("STAGE/RM1.VAK"), RoomBytes("Hall"));
  EXPECT_EQ(door.Read("STAGE/RM2.VAK"), RoomBytes("Attic"));
  EXPECT_EQ(door.Read("STAGE/RMINFO.VAK"), "2\r\n");
  EXPECT_TRUE(Contains(printed, "Unpacking PACK\\X.PAK\r\n")) << printed;
  // The word follows the entry's method: RM1.VAK was added deflated and is inflated, while RM2.VAK
  // was stored and is extracted.
  EXPECT_TRUE(Contains(printed, "  Inflating: RM1.VAK\r\n")) << printed;
  EXPECT_TRUE(Contains(printed, "  Extracting: RM2.VAK\r\n")) << printed;
  EXPECT_TRUE(Contains(printed, "Unpacked 3 files.")) << printed;
  EXPECT_EQ(door.Names(), (Names{"PACK", "STAGE"}));
}

TEST_F(PkunzipTest, NamesAreGivenCapitalsAsDosNodesOpenThem) {
  Unpack(ZipBytes().Stored("rm7.vak", "seven").Build());
  EXPECT_EQ(door.Names("STAGE"), Names{"RM7.VAK"});
}

TEST_F(PkunzipTest, IntoTheDoorDirectoryItReplacesFilesKeepingTheirSpelling) {
  door.Write("rm1.vak", "old room");
  door.Write("RM9.VAK", "untouched");
  // With no destination the rooms land among the door's own files. The lower-case rm1.vak must
  // take the new text under its old name; a second file RM1.VAK beside it would show in the list
  // below.
  Unpack(SoundPack().Build(), "");
  EXPECT_EQ(door.Names(), (Names{"PACK", "RM2.VAK", "RM9.VAK", "RMINFO.VAK", "rm1.vak"}));
  EXPECT_EQ(door.Read("rm1.vak"), RoomBytes("Hall"));
  EXPECT_EQ(door.Read("RM9.VAK"), "untouched");
}

TEST_F(PkunzipTest, SkipsAndNamesEveryEntryThatIsNoPlainRoomFile) {
  ZipEntryFields link("RM3.VAK", "/etc/passwd");
  // The upper half of a ZIP entry's external attributes holds a Unix mode when the maker is Unix,
  // so the symlink mark needs both fields. The content of such an entry is the link's target.
  link.versionMadeBy = kMadeByUnix;
  link.externalAttributes = kUnixSymlink;
  ZipEntryFields folder("RM4.VAK", "");
  // The name has no trailing slash, so the attribute has to give the folder away.
  folder.externalAttributes = 0x10;
  ZipBytes pack = SoundPack();
  // Backslash is an ordinary character in a Linux file name, so both separators need a case. These
  // entries are skipped one by one and do not spoil the pack: the sound rooms around them still
  // arrive.
  pack.Stored("../x.VAK", "escape")
      .Stored("..\\RM5.VAK", "escape")
      .Stored("/abs.VAK", "absolute")
      .Stored("SUB/RM6.VAK", "nested")
      .Stored("VAK.DAT", "999\r\n")
      .Stored("NODES.VAK", "END\r\n")
      .Stored("GAME.EXE", "MZ")
      .Stored("RM\x1b[2J.VAK", "screen clearing name")
      .Add(link)
      .Add(folder);
  std::string printed = Unpack(pack.Build());
  EXPECT_EQ(door.Names("STAGE"), (Names{"RM1.VAK", "RM2.VAK", "RMINFO.VAK"}));
  EXPECT_EQ(door.Read("STAGE/RM1.VAK"), RoomBytes("Hall"));
  // From STAGE, "../x.VAK" would land in the door directory, so that listing is checked as well as
  // STAGE.
  EXPECT_EQ(door.Names(), (Names{"PACK", "STAGE"}));
  for (const char* line : {"  Skipping: ../x.VAK (it has a folder part)",
                           "  Skipping: ..\\RM5.VAK (it has a folder part)",
                           "  Skipping: /abs.VAK (it has a folder part)",
                           "  Skipping: SUB/RM6.VAK (it has a folder part)",
                           "  Skipping: VAK.DAT (it is not a room file)",
                           "  Skipping: NODES.VAK (it is not a room file)",
                           "  Skipping: GAME.EXE (it is not a room file)",
                           "  Skipping: RM?[2J.VAK (it is not a room file)",
                           "  Skipping: RM3.VAK (it is not a plain file)",
                           "  Skipping: RM4.VAK (it is not a plain file)"})
    EXPECT_TRUE(Contains(printed, line)) << line << "\n" << printed;
  EXPECT_FALSE(Contains(printed, "\x1b")) << "a name reached the screen raw";
}

TEST_F(PkunzipTest, RefusesWholeAnArchiveWhoseRoomsCannotAllBeRead) {
  // Builds a deflated room of 300 bytes and lets the case spoil one thing about it, so the fault
  // under test is the one that causes the refusal. A declared size of 10 is then too small for the
  // 300 bytes and 400 too large.
  auto entry = [](auto change) {
    ZipEntryFields room("RM3.VAK", std::string(300, 'r'));
    room.method = 8;
    change(room);
    return room;
  };
  // Kept as bytes for the truncated case. A ZIP end record without a comment is 22 bytes long, so
  // cutting 30 takes all of it and 8 bytes of the directory before it.
  std::string sound = SoundPack().Build();
  struct Case {
    const char* what;
    std::string archive;
    const char* said;
  } cases[] = {
      {"encrypted", SoundPack().Add(entry([](ZipEntryFields& e) { e.flags = 1; })).Build(),
       "RM3.VAK (it is encrypted)"},
      {"imploded", SoundPack().Add(entry([](ZipEntryFields& e) { e.method = 6; })).Build(),
       "(imploded)"},
      {"shrunk", SoundPack().Add(entry([](ZipEntryFields& e) { e.method = 1; })).Build(), "(shrunk)"},
      {"over 1 MiB",
       SoundPack()
           .Add(entry([](ZipEntryFields& e) { e.content = std::string((1 << 20) + 1, 'x'); }))
           .Build(),
       "over 1 MiB"},
      {"more than declared",
       SoundPack().Add(entry([](ZipEntryFields& e) { e.declaredSize = 10; })).Build(),
       "holds more than it declares"},
      {"less than declared",
       SoundPack().Add(entry([](ZipEntryFields& e) { e.declaredSize = 400; })).Build(),
       "holds less than it declares"},
      {"wrong checksum", SoundPack().Add(entry([](ZipEntryFields& e) { e.crc = 1234; })).Build(),
       "damaged"},
      {"overlapping entries", SoundPack().AliasOf(1, "RM1.VAK").Build(), "overlap"},
      // Which of the two would be room 1 is no choice to make silently.
      {"one room spelled twice", SoundPack().Stored("rm1.vak", "a second RM1").Build(),
       "RM1.VAK and rm1.vak are one room spelled twice"},
      {"one name twice", SoundPack().Stored("RM1.VAK", "a second RM1").Build(),
       "RM1.VAK is in the archive twice"},
      {"truncated", sound.substr(0, sound.size() - 30), "damaged"},
      {"not an archive", "MZ this is a program", "damaged"},
  };
  for (const Case& c : cases) {
    // All cases share one door. Each call overwrites X.PAK, and the check at the end of the loop
    // shows that the next case starts with nothing else there.
    std::string printed = Unpack(c.archive);
    EXPECT_TRUE(Contains(printed, c.said)) << c.what << "\n" << printed;
    EXPECT_TRUE(Contains(printed, "; nothing was unpacked.")) << c.what << "\n" << printed;
    ExpectNothingPlaced(c.what);
  }
}

TEST_F(PkunzipTest, RefusesAnArchiveThatUnpacksToMoreThanTheLimit) {
  ZipBytes pack;
  // 257 rooms of 1 MiB declare 257 MiB, one more than the limit. Each room stays at exactly 1 MiB,
  // which the limit for a single file allows, so it is the total that refuses the pack.
  for (int i = 1; i <= 257; ++i) {
    ZipEntryFields room("RM" + std::to_string(i) + ".VAK", std::string(100, 'x'));
    room.method = 8;
    room.declaredSize = 1 << 20;  // declared only: the total is judged before reading
    pack.Add(room);
  }
  std::string printed = Unpack(pack.Build());
  EXPECT_TRUE(Contains(printed, "more than 256 MiB")) << printed;
  ExpectNothingPlaced("over the total");
}

TEST_F(PkunzipTest, AMissingArchiveIsSaidAndNothingIsMade) {
  std::string printed = RunArchiver(door, "PKUNZIP PACK\\NONE.PAK STAGE");
  // Compared whole, so that no "Unpacking" line may come before the message.
  EXPECT_EQ(printed, "PKUNZIP: PACK\\NONE.PAK not found.\r\n");
  EXPECT_TRUE(door.Names().empty());
}

TEST_F(PkunzipTest, ADestinationOutsideTheDoorIsRefused) {
  std::string printed = Unpack(SoundPack().Build(), "..\\ELSEWHERE");
  EXPECT_TRUE(Contains(printed, "not in the door")) << printed;
  ExpectNothingPlaced("outside");
}

TEST_F(PkunzipTest, ALargeSetShowsAProgressLineInsteadOfNames) {
  ZipBytes pack;
  // Thirty files are well past the three that are still listed by name; the number at which the
  // display changes is not fixed by these tests.
  for (int i = 1; i <= 30; ++i) pack.Stored("RM" + std::to_string(i) + ".VAK", RoomBytes("Room"));
  std::string printed = Unpack(pack.Build());
  EXPECT_EQ(door.Names("STAGE").size(), 30u);
  EXPECT_FALSE(Contains(printed, "Extracting")) << printed;
  // The leading \r redraws the progress on the same screen line, and the closing \r\n leaves the
  // finished line standing.
  EXPECT_TRUE(Contains(printed, "\r  Unpacking: 100% (30 of 30 files)\r\n")) << printed;
}

TEST_F(PkunzipTest, WrongCommandWordsSaySo) {
  EXPECT_TRUE(Contains(RunArchiver(door, "PKUNZIP"), "Usage"));
  // An archive and a destination are all the words the command takes, so a third is refused like
  // none at all.
  EXPECT_TRUE(Contains(RunArchiver(door, "PKUNZIP A B C"), "Usage"));
}

}  // namespace
}  // namespace vak::test
