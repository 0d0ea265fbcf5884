// Which archive entries the door's PKUNZIP takes, skips, or cannot read.
#include "platform/archive/entry_rules.h"

#include <gtest/gtest.h>

#include "tests/support/zip_bytes.h"

namespace vak::test {
namespace {

// Checks the verdicts on single archive entries, the refusal of whole packs and the test for plain
// DOS names. The function below gives a sound entry, deflated from 400 bytes to 200, which
// JudgeEntry takes under a room's name. The first test changes the name or a few fields and
// expects a verdict with part of a reason. The second gives lists of names and sizes to
// UnpackRefusal, then holds its size limit against JudgeEntry's.
ZipEntryLayout Entry(std::string name) {
  ZipEntryLayout entry;
  entry.name = std::move(name);
  entry.versionMadeBy = kMadeByDos;
  entry.externalAttributes = 0x20;
  entry.method = 8;
  entry.size = 400;
  entry.compressedSize = 200;
  return entry;
}

// A name or kind of file that is no plain room gives kSkip; a room whose contents cannot be
// unpacked gives kCannotRead. A stored entry must have equal sizes: with both at 400 it is taken,
// while the last case sets only the method to 0, which leaves 400 against 200.
TEST(EntryRulesTest, JudgesEachKindOfEntry) {
  auto with = [](std::string name, auto change) {
    ZipEntryLayout entry = Entry(std::move(name));
    change(entry);
    return entry;
  };
  auto same = [](ZipEntryLayout&) {};
  struct Case {
    ZipEntryLayout entry;
    EntryVerdict verdict;
    const char* reason;
  } cases[] = {
      {Entry("RM1.VAK"), EntryVerdict::kTake, ""},
      {Entry("rm12.vak"), EntryVerdict::kTake, ""},
      {Entry("RMINFO.VAK"), EntryVerdict::kTake, ""},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.method = 0, e.compressedSize = e.size; }),
       EntryVerdict::kTake, ""},
      {with("RM1.VAK",
            [](ZipEntryLayout& e) {
              // The maker says how the attributes are read, so a Unix mode has to be set together
              // with the Unix maker.
              e.versionMadeBy = kMadeByUnix;
              e.externalAttributes = kUnixRegularFile;
            }),
       EntryVerdict::kTake, ""},
      {Entry("VAK.DAT"), EntryVerdict::kSkip, "not a room file"},
      {Entry("NODES.VAK"), EntryVerdict::kSkip, "not a room file"},
      {Entry("GAME.EXE"), EntryVerdict::kSkip, "not a room file"},
      {Entry("RM1.VAK.EXE"), EntryVerdict::kSkip, "not a room file"},
      {Entry("RM1.VAK.VAK"), EntryVerdict::kSkip, "not a room file"},
      {Entry("RM123456789.VAK"), EntryVerdict::kSkip, "not a room file"},
      {Entry("RM 1.VAK"), EntryVerdict::kSkip, "not a room file"},
      {Entry("RM*.VAK"), EntryVerdict::kSkip, "not a room file"},
      {Entry("RM\x1b[2J.VAK"), EntryVerdict::kSkip, "not a room file"},
      {Entry("RM\xE9.VAK"), EntryVerdict::kSkip, "not a room file"},
      {Entry("../x.VAK"), EntryVerdict::kSkip, "folder part"},
      {Entry("..\\RM1.VAK"), EntryVerdict::kSkip, "folder part"},
      {Entry("/abs.VAK"), EntryVerdict::kSkip, "folder part"},
      {Entry("SUB/RM1.VAK"), EntryVerdict::kSkip, "folder part"},
      {Entry("C:RM1.VAK"), EntryVerdict::kSkip, "folder part"},
      {Entry("RM1.VAK/"), EntryVerdict::kSkip, "folder part"},
      {with("RM1.VAK",
            [](ZipEntryLayout& e) {
              e.versionMadeBy = kMadeByUnix;
              e.externalAttributes = kUnixSymlink;
            }),
       EntryVerdict::kSkip, "not a plain file"},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.externalAttributes = 0x10; }), EntryVerdict::kSkip,
       "not a plain file"},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.flags = 1; }), EntryVerdict::kCannotRead,
       "encrypted"},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.method = 1; }), EntryVerdict::kCannotRead,
       "shrunk"},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.method = 6; }), EntryVerdict::kCannotRead,
       "imploded"},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.method = 12; }), EntryVerdict::kCannotRead,
       "bzip2"},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.size = kMaxRoomFileBytes + 1; }),
       EntryVerdict::kCannotRead, "over 1 MiB"},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.size = kMaxRoomFileBytes; }), EntryVerdict::kTake,
       ""},
      {with("RM1.VAK", [](ZipEntryLayout& e) { e.method = 0; }), EntryVerdict::kCannotRead,
       "sizes disagree"},
  };
  (void)same;
  for (const Case& c : cases) {
    EntryJudgement judgement = JudgeEntry(c.entry);
    EXPECT_EQ(judgement.verdict, c.verdict) << c.entry.name;
    EXPECT_NE(judgement.reason.find(c.reason), std::string::npos)
        << c.entry.name << ": " << judgement.reason;
  }
}

// A pack is refused before it is written wherever the unpack would refuse
// it, and only there: no backup is made that cannot be restored, and none
// is refused that could.
TEST(EntryRulesTest, APackIsRefusedWhereTheUnpackWouldRefuseIt) {
  auto rooms = [](size_t count, uint64_t size) {
    std::vector<PackedFile> files;
    for (size_t i = 1; i <= count; ++i) files.push_back({"RM" + std::to_string(i) + ".VAK", size});
    return files;
  };
  auto with = [](std::vector<PackedFile> files, PackedFile extra) {
    files.push_back(std::move(extra));
    return files;
  };
  // 256 rooms of this size fill the whole limit, and a single byte more goes over. By the 256 MiB
  // that the refusal names this is 1 MiB, still within the limit for one room, so the total alone
  // decides.
  const uint64_t perRoomOfTheTotal = kMaxUnpackedBytes / 256;
  // The limits are tried at the last value taken and the first one refused. RM 7.VAK has twice the
  // size allowed to a room and still refuses nothing, since the blank in its name makes the unpack
  // skip it.
  struct Case {
    const char* name;
    std::vector<PackedFile> files;
    const char* refusal;  // a part of the reason, or nullptr when taken
  } cases[] = {
      {"rooms of the largest size", rooms(3, kMaxRoomFileBytes), nullptr},
      {"a room a byte larger", with(rooms(3, 10), {"RM7.VAK", kMaxRoomFileBytes + 1}),
       "RM7.VAK is larger than 1 MiB"},
      {"a large file the unpack skips", with(rooms(3, 10), {"RM 7.VAK", 2 * kMaxRoomFileBytes}),
       nullptr},
      {"rooms filling the total", rooms(256, perRoomOfTheTotal), nullptr},
      {"a byte past the total", with(rooms(256, perRoomOfTheTotal), {"RMINFO.VAK", 1}),
       "more than 256 MiB"},
      {"as many files as a pack holds", rooms(kMaxArchiveFiles, 1), nullptr},
      {"one file more", rooms(kMaxArchiveFiles + 1, 1), "more than one pack holds"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> refusal = UnpackRefusal(c.files);
    // A mismatch ends the test here, so the search below never gets a null pointer: past this line
    // a refusal exists just where the case names a part of one.
    ASSERT_EQ(refusal.has_value(), c.refusal != nullptr) << c.name << ": " << refusal.value_or("");
    if (refusal) {
      EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
    }
  }
  // The same limit as the entry's own judgement.
  for (uint64_t size : {kMaxRoomFileBytes, kMaxRoomFileBytes + 1}) {
    ZipEntryLayout entry = Entry("RM1.VAK");
    entry.size = size;
    // At the limit both sides are true, a byte above it both are false.
    EXPECT_EQ(JudgeEntry(entry).verdict == EntryVerdict::kTake, !UnpackRefusal({{"RM1.VAK", size}}))
        << size;
  }
}

// A name has one to eight characters, and an extension, if there is a dot, one to three.
TEST(EntryRulesTest, PlainDosNames) {
  for (const char* name : {"RM1.VAK", "A", "ABCDEFGH.ABC", "RM-1_~!.VAK", "NOEXT"})
    EXPECT_TRUE(IsPlainDosName(name)) << name;
  // These have an empty part, a part one character too long, a second dot or a character that is
  // not allowed.
  for (const char* name :
       {"", ".VAK", "RM1.", "ABCDEFGHI.VAK", "RM1.VAKS", "A.B.C", "A B", "A+B", "A;B", "A\x7f"})
    EXPECT_FALSE(IsPlainDosName(name)) << name;
}

}  // namespace
}  // namespace vak::test
