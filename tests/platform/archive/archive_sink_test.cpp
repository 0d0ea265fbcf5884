// The archive's own file: libzip writes forwards and seeks back to fill in
// an entry's header, across the sink's buffer; what lands on disk must be
// what was written where it was written, and a pack not finished must
// leave the old one and no descriptor or temporary behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/archive/archive_sink.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

struct Placed {
  uint64_t at;
  std::string bytes;
};

// What a file holds after the writes, holes read as zero bytes.
std::string Model(const std::vector<Placed>& writes) {
  std::string file;
  for (const Placed& w : writes) {
    if (file.size() < w.at + w.bytes.size()) file.resize(w.at + w.bytes.size(), '\0');
    file.replace(w.at, w.bytes.size(), w.bytes);
  }
  return file;
}

constexpr uint64_t kMiB = 1u << 20;

struct SinkCase {
  const char* name;
  std::vector<Placed> writes;
};

void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.name; }

class ArchiveSinkTest : public ::testing::TestWithParam<SinkCase> {
 protected:
  TempDoor door;
};

TEST_P(ArchiveSinkTest, TheFileHoldsEveryWriteWhereItWasMade) {
  ArchiveSink sink(door.dir(), "PACK.ZIP");
  ASSERT_EQ(sink.Begin(), Errno());
  for (const Placed& w : GetParam().writes) {
    sink.Seek(w.at);
    ASSERT_EQ(sink.Write(w.bytes.data(), w.bytes.size()), Errno());
  }
  ASSERT_EQ(sink.Commit(), Errno());
  std::string expected = Model(GetParam().writes);
  EXPECT_EQ(sink.Size(), expected.size());
  EXPECT_EQ(door.Read("PACK.ZIP"), expected);
  EXPECT_EQ(door.Names(), std::vector<std::string>{"PACK.ZIP"});
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ArchiveSinkTest,
    ::testing::Values(
        SinkCase{"Forwards", {{0, "PK"}, {2, "abc"}, {5, std::string(100, 'd')}}},
        SinkCase{"BackIntoTheBuffer", {{0, "header.."}, {8, "data"}, {0, "HEADER"}}},
        // Past the buffer's limit the start is on disk already: the header
        // written last must go back to the file's start, not to its end.
        SinkCase{"BackBeforeAFlush",
                 {{0, "local."}, {6, std::string(kMiB + 10, 'x')}, {0, "LOCAL"}, {kMiB, "mid"}}},
        SinkCase{"AHoleReadsAsZeros", {{0, "a"}, {4096, "b"}}},
        SinkCase{"TheLastWriteEndsBeforeTheEnd",
                 {{0, std::string(3 * kMiB, 'y')}, {10, "z"}, {2 * kMiB, "w"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveSinkFilesTest, APackInAFolderIsWrittenBesideItsTarget) {
  TempDoor door;
  door.Write("SAVE/OLD.TXT", "keep");
  ArchiveSink sink(door.dir(), "SAVE/PACK.ZIP");
  ASSERT_EQ(sink.Begin(), Errno());
  ASSERT_EQ(sink.Write("PK", 2), Errno());
  // The temporary sits in the target's folder, so that the rename into
  // place never crosses from one disk to another.
  EXPECT_EQ(door.Names("SAVE").size(), 2u);
  EXPECT_EQ(door.Names(), std::vector<std::string>{"SAVE"});
  ASSERT_EQ(sink.Commit(), Errno());
  EXPECT_EQ(door.Read("SAVE/PACK.ZIP"), "PK");
  EXPECT_EQ(door.Names("SAVE"), (std::vector<std::string>{"OLD.TXT", "PACK.ZIP"}));
}

TEST(ArchiveSinkFilesTest, AFailedOrAbandonedPackLeavesTheOldOneAndNothingOpen) {
  TempDoor door;
  door.Write("PACK.ZIP", "old");
  door.Write("DIR.ZIP/X", "a folder where the pack goes");
  size_t before = OpenDescriptorCount();
  {
    ArchiveSink sink(door.dir(), "PACK.ZIP");
    ASSERT_EQ(sink.Begin(), Errno());
    ASSERT_EQ(sink.Write("new", 3), Errno());
  }  // never committed
  {
    ArchiveSink sink(door.dir(), "DIR.ZIP");
    ASSERT_EQ(sink.Begin(), Errno());
    ASSERT_EQ(sink.Write("new", 3), Errno());
    EXPECT_NE(sink.Commit(), Errno());  // a folder is not replaced by a file
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
  EXPECT_EQ(door.Read("PACK.ZIP"), "old");
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"DIR.ZIP", "PACK.ZIP"}));
  EXPECT_EQ(door.Names("DIR.ZIP"), std::vector<std::string>{"X"});
}

}  // namespace
}  // namespace vak::test
