// PKZIP: which files it packs and under what names, the properties that
// keep its archives readable by DOS unzippers, and that an old archive is
// replaced only by a complete new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/archive/entry_rules.h"
#include "platform/archive/pack_files.h"
#include "platform/archive/zip_layout.h"
#include "tests/platform/interpreter/archiver_test_support.h"
#include "tests/support/zip_bytes.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

// Archives are checked by reading them back through the same layout reader the unpacker's tests
// rely on, so entry names and header fields are compared without unpacking.
class PkzipTest : public ::testing::Test {
 protected:
  TempDoor door;

  // PKZIP does not make the folder of its archive, so PACK has to stand before a run. A failed
  // assertion here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(door.dir().TryMakeDirectory("PACK"), DosCode()); }

  ZipLayout Layout(const std::string& name) const { return LayoutOf(door, name); }
  Names EntryNames(const std::string& name) const { return EntryNamesOf(door, name); }
};

TEST_F(PkzipTest, PacksTheMatchingFilesUnderTheirOwnSpelling) {
  door.Write("RM1.VAK", "one");
  door.Write("rm2.vak", "two");
  door.Write("Rm10.Vak", "ten");
  door.Write("RMINFO.VAK", "10\r\n");
  door.Write("VAK.DAT", "10\r\n");
  door.Write("NOTES.TXT", "sysop notes");
  std::string printed = RunArchiver(door, "PKZIP PACK\\SPRING.PAK RM*.VAK");
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  // Byte order puts capitals before small letters: "RM1" and "RMINFO" come before "Rm10", and
  // "rm2" is last. The mask matches in any case, but the spelling on disk goes into the archive.
  EXPECT_EQ(EntryNames("PACK/SPRING.PAK"), (Names{"RM1.VAK", "RMINFO.VAK", "Rm10.Vak", "rm2.vak"}));
  EXPECT_TRUE(Contains(printed, "Creating PACK\\SPRING.PAK\r\n")) << printed;
  EXPECT_TRUE(Contains(printed, "  Adding: rm2.vak\r\n")) << printed;
  EXPECT_TRUE(Contains(printed, "Packed 4 files into PACK\\SPRING.PAK.\r\n")) << printed;
}

TEST_F(PkzipTest, ArchivesKeepToWhatDosUnzippersRead) {
  door.Write("RM1.VAK", std::string(2000, 'a'));  // deflates
  // An empty room is the edge case: it has nothing to compress, yet its header must keep to the
  // same rules.
  door.Write("RM2.VAK", "");
  RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  ZipLayout layout = Layout("PACK/X.PAK");
  // Asserted, as is the count below, because the last checks index into entries.
  ASSERT_EQ(layout.problem, "");
  ASSERT_EQ(layout.entries.size(), 2u);
  for (const ZipEntryLayout& entry : layout.entries) {
    EXPECT_TRUE(entry.method == 0 || entry.method == 8) << entry.name;
    EXPECT_EQ(entry.versionNeeded, 20) << entry.name;
    // The high byte of this field names the host system, and 0 is DOS.
    EXPECT_EQ(entry.versionMadeBy >> 8, 0) << entry.name << ": host is not DOS";
    EXPECT_EQ(entry.flags, 0) << entry.name << ": no descriptor, no UTF-8 flag";
    EXPECT_EQ(entry.extraLength, 0) << entry.name;
    // A local header is 30 fixed bytes followed by the name and any extra field. For RM1.VAK the
    // data must start 37 bytes after the header, which leaves no room for an extra field there
    // either.
    EXPECT_EQ(entry.dataOffset, entry.localOffset + 30 + entry.name.size()) << entry.name;
    EXPECT_EQ(entry.externalAttributes, 0x20u) << entry.name;
  }
  EXPECT_EQ(layout.entries[0].method, 8);
  EXPECT_LT(layout.entries[0].compressedSize, 100u);
}

TEST_F(PkzipTest, AnArchiveUnpacksToTheSameBytes) {
  // All 256 byte values, zero, CR, LF and Ctrl-Z among them, so that any text conversion or early
  // end on the way in or out would change the result.
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  door.Write("RM1.VAK", bytes + bytes);
  door.Write("RM2.VAK", "`O\r\nGo\r\n0\r\n");
  RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  RunArchiver(door, "PKUNZIP PACK\\X.PAK BACK");
  EXPECT_EQ(door.Read("BACK/RM1.VAK"), bytes + bytes);
  EXPECT_EQ(door.Read("BACK/RM2.VAK"), "`O\r\nGo\r\n0\r\n");
}

TEST_F(PkzipTest, AlwaysStartsANewArchive) {
  door.Write("RM1.VAK", "one");
  door.Write("RM2.VAK", "two");
  RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  ::unlink((door.path() + "/RM2.VAK").c_str());
  // Were the old archive updated in place, RM2.VAK would still be in it although its file is gone.
  RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  EXPECT_EQ(EntryNames("PACK/X.PAK"), Names{"RM1.VAK"});
  EXPECT_EQ(door.Names("PACK"), Names{"X.PAK"});
}

TEST_F(PkzipTest, AFailedRunLeavesTheOldArchiveAndNoTemporary) {
  // Not a ZIP at all, so the comparison below shows that the old bytes were left alone.
  door.Write("PACK/X.PAK", "the old pack");
  door.Write("RM1.VAK", "one");
  // A room that cannot be read, even by root: the kernel refuses to read
  // address 0 of a process's memory.
  ASSERT_EQ(::symlink("/proc/self/mem", (door.path() + "/RM2.VAK").c_str()), 0);
  std::string printed = RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  EXPECT_TRUE(Contains(printed, "PKZIP: cannot read RM2.VAK")) << printed;
  EXPECT_TRUE(Contains(printed, "; PACK\\X.PAK was left as it was.\r\n")) << printed;
  EXPECT_EQ(door.Read("PACK/X.PAK"), "the old pack");
  EXPECT_EQ(door.Names("PACK"), Names{"X.PAK"});
}

TEST_F(PkzipTest, ARunThatCannotCreateTheArchiveSaysSo) {
  door.Write("RM1.VAK", "one");
  // The door listing below shows that the failed run neither made the folder nor left a temporary.
  std::string printed = RunArchiver(door, "PKZIP NOFOLDER\\X.PAK RM*.VAK");
  EXPECT_TRUE(Contains(printed, "PKZIP: cannot write NOFOLDER\\X.PAK")) << printed;
  EXPECT_EQ(door.Names(), (Names{"PACK", "RM1.VAK"}));
}

TEST_F(PkzipTest, AReadOnlyArchiveIsLeftAsItWas) {
  door.Write("PACK/X.PAK", "kept");
  ::chmod((door.path() + "/PACK/X.PAK").c_str(), 0444);
  door.Write("RM1.VAK", "one");
  // Renaming over a file needs write permission on the folder, not on the file, so a read-only
  // archive is kept only by an explicit check. The exact comparison also shows that no "Creating"
  // line came first.
  std::string printed = RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  EXPECT_EQ(printed, "PKZIP: PACK\\X.PAK is read-only and was left as it was.\r\n");
  EXPECT_EQ(door.Read("PACK/X.PAK"), "kept");
}

TEST_F(PkzipTest, ReplacingKeepsTheOldArchivesPermissions) {
  door.Write("PACK/X.PAK", "old");
  ::chmod((door.path() + "/PACK/X.PAK").c_str(), 0640);
  door.Write("RM1.VAK", "one");
  RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  struct stat st;
  ASSERT_EQ(::stat((door.path() + "/PACK/X.PAK").c_str(), &st), 0);
  // A newly created file gets its mode from the creating call and the umask, so 0640 has to be
  // carried over from the old archive. The mask drops the file type bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntryNames("PACK/X.PAK"), Names{"RM1.VAK"});
}

TEST_F(PkzipTest, NothingMatchingMakesNoArchive) {
  door.Write("VAK.DAT", "1\r\n");
  EXPECT_EQ(RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK"),
            "PKZIP: Nothing to do: no file matches.\r\n");
  EXPECT_EQ(door.Names(), (Names{"PACK", "VAK.DAT"}));
}

TEST_F(PkzipTest, TheArchiveIsNeverPackedIntoItself) {
  door.Write("RM1.VAK", "one");
  door.Write("RMPACK.VAK", "an archive named like a room");
  // RMPACK.VAK is both the target and a match for the mask. Its old text is replaced, and RM1.VAK
  // is the one entry left.
  RunArchiver(door, "PKZIP RMPACK.VAK RM*.VAK");
  EXPECT_EQ(EntryNames("RMPACK.VAK"), Names{"RM1.VAK"});
}

// An end record counting 65535 entries marks ZIP64, which the unpack
// refuses: PKZIP packs one file fewer at most, and says why before it
// reads any file.
TEST_F(PkzipTest, NoMoreFilesThanTheUnpackReadsInOneArchive) {
  // Both sides of the limit are tried: the reader must accept 65534 entries and report a problem
  // at 65535. This ties the packer's constant to what the unpacker can read.
  for (size_t count : {kMaxArchiveFiles, kMaxArchiveFiles + 1}) {
    ZipBytes archive;
    for (size_t i = 0; i < count; ++i) archive.Stored("R" + std::to_string(i), "");
    std::string bytes = archive.Build();
    ZipLayout layout =
        ReadZipLayout(bytes.size(), [&bytes](uint64_t offset, char* buffer, size_t size) {
          // The offset is tested first because the sizes are unsigned: with an offset past the
          // end, the subtraction would wrap to a huge number and let the read through.
          if (offset > bytes.size() || size > bytes.size() - offset) return false;
          std::memcpy(buffer, bytes.data() + offset, size);
          return true;
        });
    EXPECT_EQ(layout.problem.empty(), count <= kMaxArchiveFiles) << count << layout.problem;
  }
  std::vector<PackedFile> names;
  // The <= makes one name too many. None of these files exists in the door, so a refusal that came
  // after opening them would print a read error instead.
  for (size_t i = 0; i <= kMaxArchiveFiles; ++i)
    names.push_back(PackedFile{"RM" + std::to_string(i) + ".VAK"});
  std::string printed;
  CommandOutput print = [&](std::string_view text) { printed += text; };
  ArchiverOutput output(print);
  EXPECT_FALSE(PackFiles(door.dir(), "PACK\\X.PAK", names, output));
  EXPECT_EQ(printed,
            "PKZIP: 65535 files are more than one pack holds (65534); PACK\\X.PAK was left as it "
            "was.\r\n");
  EXPECT_EQ(door.Names("PACK"), Names{});
}

TEST_F(PkzipTest, ALargeSetShowsAProgressLineInsteadOfNames) {
  for (int i = 1; i <= 40; ++i) door.Write("RM" + std::to_string(i) + ".VAK", "room");
  std::string printed = RunArchiver(door, "PKZIP PACK\\X.PAK RM*.VAK");
  EXPECT_FALSE(Contains(printed, "Adding")) << printed;
  EXPECT_TRUE(Contains(printed, "\r  Packing: 100% (40 of 40 files)\r\n")) << printed;
  EXPECT_EQ(EntryNames("PACK/X.PAK").size(), 40u);
}

TEST_F(PkzipTest, WrongCommandWordsSaySo) {
  EXPECT_TRUE(Contains(RunArchiver(door, "PKZIP X.PAK"), "Usage"));
  // The first command lacks a file mask. The second has one, but with a folder part, and gets its
  // own message rather than the usage text.
  EXPECT_TRUE(Contains(RunArchiver(door, "PKZIP X.PAK SUB\\RM*.VAK"), "current directory"));
}

}  // namespace
}  // namespace vak::test
