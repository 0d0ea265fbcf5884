// Reading an archive's layout from its own headers, and the damaged and
// hostile layouts it refuses before anything is unpacked.
#include "platform/archive/zip_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/zip_bytes.h"

namespace vak::test {
namespace {

// Builds small archives in memory, damages some of them byte by byte, and checks what
// ReadZipLayout makes of them. The function below stands in for a file: it gives the reader the
// size and a callback that copies out the bytes asked for. A sound archive comes back with an
// empty problem and its entries, a refused one with a problem and no entries.
ZipLayout LayoutOf(const std::string& bytes) {
  return ReadZipLayout(bytes.size(), [&](uint64_t offset, char* buffer, size_t size) {
    // The offset is checked first because the subtraction after it is unsigned: with 10 bytes and
    // offset 12 it would wrap to a huge number and let the copy run. At offset 8 a read of 4
    // fails, as only 2 are left.
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    std::memcpy(buffer, bytes.data() + offset, size);
    return true;
  });
}

TEST(ZipLayoutTest, ReadsEveryEntryWithItsPlace) {
  std::string bytes = ZipBytes()
                          .Stored("RM1.VAK", RoomBytes("Hall"))
                          .Deflated("RM2.VAK", RoomBytes("Attic"))
                          .Build();
  ZipLayout layout = LayoutOf(bytes);
  ASSERT_EQ(layout.problem, "");
  ASSERT_EQ(layout.entries.size(), 2u);
  EXPECT_EQ(layout.entries[0].name, "RM1.VAK");
  EXPECT_EQ(layout.entries[0].method, 0);
  EXPECT_EQ(layout.entries[0].localOffset, 0u);
  // The fixed part of a local header is 30 bytes and the name RM1.VAK adds 7, so the data starts
  // at 37.
  EXPECT_EQ(layout.entries[0].dataOffset, 30u + 7u);
  EXPECT_EQ(layout.entries[1].name, "RM2.VAK");
  EXPECT_EQ(layout.entries[1].method, 8);
  EXPECT_EQ(layout.entries[1].size, RoomBytes("Attic").size());
  // Size and checksum are those of the unpacked text, though this entry is deflated.
  EXPECT_EQ(layout.entries[1].crc, Crc32(RoomBytes("Attic")));
}

TEST(ZipLayoutTest, AnEmptyArchiveHasNoEntries) {
  ZipLayout layout = LayoutOf(ZipBytes().Build());
  EXPECT_EQ(layout.problem, "");
  EXPECT_TRUE(layout.entries.empty());
}

TEST(ZipLayoutTest, AnArchiveCommentAfterTheEndRecordIsAllowed) {
  std::string bytes = ZipBytes().Stored("RM1.VAK", "x").Build();
  // The length is the end record's last two bytes, low byte first; 5 matches the "hello" added
  // after it.
  bytes[bytes.size() - 2] = 5;  // comment length
  bytes += "hello";
  EXPECT_EQ(LayoutOf(bytes).problem, "");
}

std::string WithByte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// Sets both entry counts of the end record at end.
std::string WithCount(std::string bytes, size_t end, uint16_t count) {
  for (size_t at : {end + 8, end + 10}) {
    bytes[at] = static_cast<char>(count & 0xFF);
    bytes[at + 1] = static_cast<char>(count >> 8);
  }
  return bytes;
}

TEST(ZipLayoutTest, RefusesDamagedAndHostileLayouts) {
  std::string sound =
      ZipBytes().Stored("RM1.VAK", RoomBytes("Hall")).Stored("RM2.VAK", "x").Build();
  // The end record is 22 bytes when no comment follows; the cases below count their offsets from
  // its start.
  size_t end = sound.size() - 22;
  ZipEntryFields renamed("RM1.VAK", RoomBytes("Hall"));
  // Only the local header gets this name; the central directory still lists RM1.VAK.
  renamed.localName = "../evil.VAK";
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"not a zip archive", "just some text, no archive", "not a zip archive"},
      {"empty file", "", "not a zip archive"},
      {"cut short at the end", sound.substr(0, sound.size() - 10), "not a zip archive"},
      {"cut short in the directory", sound.substr(0, end - 5) + sound.substr(end),
       "directory is not where"},
      {"one entry's bytes listed twice",
       ZipBytes().Stored("RM1.VAK", RoomBytes("Hall")).AliasOf(0, "RM1.VAK").Build(), "overlap"},
      {"an entry's data covering the next entry",
       WithByte(sound, sound.find("PK\x01\x02") + 20, 90), "overlap"},
      {"local header names another file", ZipBytes().Add(renamed).Build(), "names another file"},
      {"ZIP64 entry count", WithCount(sound, end, 0xFFFF), "ZIP64"},
      {"several disks", WithByte(sound, end + 4, 1), "several disks"},
      {"damaged central header", WithByte(sound, sound.find("PK\x01\x02"), 'Q'), "damaged"},
      {"local header missing", WithByte(sound, 0, 'Q'), "header is missing"},
  };
  for (const Case& c : cases) {
    ZipLayout layout = LayoutOf(c.bytes);
    EXPECT_NE(layout.problem.find(c.problem), std::string::npos)
        << c.what << ": got \"" << layout.problem << "\"";
    // One bad entry of two is enough to withhold both.
    EXPECT_TRUE(layout.entries.empty()) << c.what;
  }
}

TEST(ZipLayoutTest, AnEntryWhoseDataRunsIntoTheDirectoryIsRefused) {
  std::string bytes = ZipBytes().Stored("RM1.VAK", "abc").Build();
  // Compressed size in the central header (offset 20 from its signature).
  size_t central = bytes.find("PK\x01\x02");
  // The three bytes of data lie at 37 to 39 with the directory right behind them; a size of 100
  // would end at 137.
  bytes[central + 20] = 100;
  EXPECT_NE(LayoutOf(bytes).problem.find("runs past"), std::string::npos);
}

}  // namespace
}  // namespace vak::test
