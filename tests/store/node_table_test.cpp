// The node table: the cases a claim or release can get wrong, the lines
// that must come back exactly, the open retry and the lock between copies
// of this program.
#include "store/node_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/file_lock.h"
#include "store/page_lock.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

using Lines = std::vector<std::string>;

const Lines kThreeFree{"0", "0", "0", "0", "0", "0", "END"};

// The whole line has to be a number, or it counts as 0: blanks in front are passed over, but a
// blank behind or between spoils it. A sign and a hexadecimal "$" are accepted. A number too large
// for 16 bits wraps round, so "65548" gives 65548 - 65536 = 12.
TEST(NodeLineNumberTest, ReadNumberLineRule) {
  struct Case {
    const char* line;
    int16_t value;
  } cases[] = {{"12", 12},  {" 12", 12}, {"12 ", 0}, {"", 0},    {"abc", 0},   {"1 2", 0},
               {"+12", 12}, {"-3", -3},  {"$C", 12}, {"END", 0}, {"65548", 12}};
  // The line is put in quotes in the failure message, since cases such as "12" and "12 " differ
  // only by a blank.
  for (const Case& c : cases) EXPECT_EQ(NodeLineNumber(c.line), c.value) << '"' << c.line << '"';
}

// END closes the table only when it is spelled exactly so and stands where a room line is due. In
// "3", "END", "END" the first END is therefore the option line of entry 0 and the second one ends
// the table. Without any END the file is read to its last line, and a room line left without a
// partner gets an empty option line.
TEST(NodeTableTest, ReadStopsAtEndOrAtTheEndOfTheFile) {
  struct Case {
    const char* name;
    // The raw bytes of the file, because some cases depend on a missing last line end or on an
    // empty file.
    std::string disk;
    std::vector<NodeEntry> entries;
  } cases[] = {
      {"only END", "END\r\n", {}},
      {"empty file", "", {}},
      {"three free", CrLf(kThreeFree), {{"0", "0"}, {"0", "0"}, {"0", "0"}}},
      {"nothing after END read", "0\r\n0\r\nEND\r\n5\r\n6\r\n", {{"0", "0"}}},
      {"lower-case end is a room line", CrLf({"end", "0", "END"}), {{"end", "0"}}},
      {"END as an option line", CrLf({"3", "END", "END"}), {{"3", "END"}}},
      {"no END", CrLf({"1", "2", "3", "4"}), {{"1", "2"}, {"3", "4"}}},
      {"no END, odd line out", CrLf({"1", "2", "3"}), {{"1", "2"}, {"3", ""}}},
      {"END without line end", "7\r\n1\r\nEND", {{"7", "1"}}},
      {"END with a blank is no end", CrLf({"END ", "0", "END"}), {{"END ", "0"}}},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.Write("NODES.VAK", c.disk);
    NodeTable table = ReadNodeTable(door.dir());
    // This has to be an assertion that stops the test: the loop below indexes the table read by
    // the expected count, which would run past its end if fewer entries came back.
    ASSERT_EQ(table.entries.size(), c.entries.size()) << c.name;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(table.entries[i].roomLine, c.entries[i].roomLine) << c.name << " entry " << i;
      EXPECT_EQ(table.entries[i].optionLine, c.entries[i].optionLine) << c.name << " entry " << i;
    }
  }
}

TEST(NodeTableTest, ClaimAndReleaseRewriteExactly) {
  struct Case {
    const char* name;
    Lines before;
    std::function<void(const DoorDir&)> change;
    Lines after;
  } cases[] = {
      {"claim in a table of only END",
       {"END"},
       [](const DoorDir& d) { ClaimNodeEntry(d, 0, 12, 2); },
       {"END"}},
      {"release in a table of only END",
       {"END"},
       [](const DoorDir& d) { ReleaseNodeEntry(d, 0); },
       {"END"}},
      {"claim node 0 of three",
       kThreeFree,
       [](const DoorDir& d) { ClaimNodeEntry(d, 0, 12, 2); },
       {"12", "2", "0", "0", "0", "0", "END"}},
      {"claim node 2 of three",
       kThreeFree,
       [](const DoorDir& d) { ClaimNodeEntry(d, 2, -5, 10); },
       {"0", "0", "0", "0", "-5", "10", "END"}},
      {"claim node 5 of three", kThreeFree, [](const DoorDir& d) { ClaimNodeEntry(d, 5, 12, 2); },
       kThreeFree},
      {"claim a negative node", kThreeFree, [](const DoorDir& d) { ClaimNodeEntry(d, -1, 12, 2); },
       kThreeFree},
      {"claim over an old claim",
       {"4", "1", "0", "0", "END"},
       [](const DoorDir& d) { ClaimNodeEntry(d, 0, 12, 2); },
       {"12", "2", "0", "0", "END"}},
      {"release keeps other lines as read",
       {"12", "2", " 7", "03", "abc", "", "END"},
       [](const DoorDir& d) { ReleaseNodeEntry(d, 0); },
       {"0", "0", " 7", "03", "abc", "", "END"}},
      {"release of an absent node",
       {"12", "2", "END"},
       [](const DoorDir& d) { ReleaseNodeEntry(d, 1); },
       {"12", "2", "END"}},
      {"lower-case end kept as an entry",
       {"end", "0", "0", "0", "END"},
       [](const DoorDir& d) { ClaimNodeEntry(d, 1, 3, 1); },
       {"end", "0", "3", "1", "END"}},
      {"table without END gets END",
       {"0", "0", "9", "1"},
       [](const DoorDir& d) { ReleaseNodeEntry(d, 1); },
       {"0", "0", "0", "0", "END"}},
      {"odd line out gets an empty option line",
       {"0", "0", "9"},
       [](const DoorDir& d) { ClaimNodeEntry(d, 0, 8, 2); },
       {"8", "2", "9", "", "END"}},
      {"lines after END are dropped",
       {"0", "0", "END", "junk"},
       [](const DoorDir& d) { ClaimNodeEntry(d, 0, 8, 2); },
       {"8", "2", "END"}},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.WriteLines("NODES.VAK", c.before);
    c.change(door.dir());
    // The file is compared byte for byte, so line ends and the closing END are checked along with
    // the entries.
    EXPECT_EQ(door.Read("NODES.VAK"), CrLf(c.after)) << c.name;
  }
}

TEST(NodeTableTest, ReleaseAfterClaimGivesBackTheTable) {
  TempDoor door;
  door.WriteLines("nodes.vak", kThreeFree);
  // The claim's two answers are separate: inProgress says whether the room and option already
  // stood in the table before this claim, hasEntry whether the table has an entry for the node at
  // all.
  NodeClaim claim = ClaimNodeEntry(door.dir(), 0, 12, 2);
  EXPECT_FALSE(claim.inProgress);
  EXPECT_TRUE(claim.hasEntry);
  EXPECT_TRUE(IsOptionInProgress(door.dir(), 12, 2));
  ReleaseNodeEntry(door.dir(), 0);
  EXPECT_EQ(door.Read("nodes.vak"), CrLf(kThreeFree));
  EXPECT_FALSE(IsOptionInProgress(door.dir(), 12, 2));
  // The table keeps its spelling; beside it only the lock file is left.
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"NODES.LCK", "nodes.vak"}));
}

// A release frees the entry only while it holds exactly the claim made: a
// node that moved on to another option or room keeps its new claim, and the
// table is not rewritten at all (the table below has a bare LF and no END,
// which any rewrite would change).
TEST(NodeTableTest, ReleaseHoldingFreesOnlyTheSameRoomAndOption) {
  // Only CR LF ends a line here, so this is two entries: "5", "2" and then "7\n3", whose option
  // line is missing.
  const std::string table = "5\r\n2\r\n7\n3\r\n";
  struct Case {
    const char* name;
    // The claim the caller believes the entry still holds; it is compared with what the table says
    // now, which is 5 and 2 for node 0.
    NodeEntry held;
    // Both the expected return value and whether the file may differ afterwards.
    bool freed;
  } cases[] = {
      {"the option changed", ClaimedNodeEntry(5, 1), false},
      {"the room changed", ClaimedNodeEntry(6, 2), false},
      {"the same claim", ClaimedNodeEntry(5, 2), true},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.Write("NODES.VAK", table);
    EXPECT_EQ(ReleaseNodeEntryHolding(door.dir(), 0, c.held), c.freed) << c.name;
    // When the entry is freed the whole table is rewritten: "7\n3" stays one line with its bare LF
    // inside, gets an empty option line, and END is added. When it is not freed, the bytes must be
    // the very ones written above.
    EXPECT_EQ(door.Read("NODES.VAK"), c.freed ? CrLf({"0", "0", "7\n3", "", "END"}) : table)
        << c.name;
  }
}

// Sixty entries make 120 lines before END. One room line of 300 digits in the middle and an option
// line " 1" in the last entry would show a line cut short or tidied up by the rewrite.
TEST(NodeTableTest, LongLinesAndManyEntriesComeBackWhole) {
  Lines before;
  std::string longLine(300, '7');
  for (int node = 0; node < 60; ++node) {
    before.push_back(node == 30 ? longLine : std::to_string(node));
    before.push_back(node == 59 ? " 1" : "1");
  }
  before.push_back("END");
  TempDoor door;
  door.WriteLines("NODES.VAK", before);
  NodeClaim claim = ClaimNodeEntry(door.dir(), 55, 900, 4);
  EXPECT_TRUE(claim.hasEntry);
  EXPECT_FALSE(claim.inProgress);
  Lines after = before;
  // Node 55 has its room line at 2 * 55 = 110 and its option line right after it.
  after[110] = "900";
  after[111] = "4";
  EXPECT_EQ(door.Read("NODES.VAK"), CrLf(after));
  // The last entry, behind the one just claimed, is still found after the rewrite; its option line
  // " 1" matches 1 because lines are compared as numbers.
  EXPECT_TRUE(IsOptionInProgress(door.dir(), 59, 1));
  EXPECT_TRUE(IsOptionInProgress(door.dir(), 900, 4));
}

// An option is in progress when one entry, whichever node it belongs to, holds both its room and
// its option. The comparison is by number, so "$C" and "+2" match room 12, option 2, while "12 "
// reads as 0 and does not. An entry behind END does not count.
TEST(NodeTableTest, InProgressRule) {
  struct Case {
    const char* name;
    Lines table;
    RoomNumber room;
    int16_t option;
    bool inProgress;
  } cases[] = {
      {"own stale entry", {"12", "2", "0", "0", "END"}, 12, 2, true},
      {"other option", {"12", "2", "0", "0", "END"}, 12, 3, false},
      {"other node", {"0", "0", "12", "2", "END"}, 12, 2, true},
      {"leading blank matches", {" 12", "2", "END"}, 12, 2, true},
      {"trailing blank reads as 0", {"12 ", "2", "END"}, 12, 2, false},
      {"hex matches", {"$C", "+2", "END"}, 12, 2, true},
      {"only END", {"END"}, 12, 2, false},
      {"entry after END not read", {"0", "0", "END", "12", "2"}, 12, 2, false},
      {"no END read to the end", {"0", "0", "12", "2"}, 12, 2, true},
      {"words read as 0", {"x", "y", "END"}, 12, 2, false},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.WriteLines("NODES.VAK", c.table);
    EXPECT_EQ(IsOptionInProgress(door.dir(), c.room, c.option), c.inProgress) << c.name;
  }
}

// The claim is turned down whichever node asks: node 0, which holds the entry itself, node 1,
// which has a free one, and node 7, which has none.
TEST(NodeTableTest, ClaimOfAnOptionInProgressWritesNothing) {
  for (int16_t node : {0, 1, 7}) {
    TempDoor door;
    std::string disk = "12\r\n2\r\n0\r\n0\r\nEND";  // no line end: any rewrite would show
    door.Write("NODES.VAK", disk);
    NodeClaim claim = ClaimNodeEntry(door.dir(), node, 12, 2);
    EXPECT_TRUE(claim.inProgress) << node;
    // The table has two entries, so nodes 0 and 1 have one and node 7 does not; hasEntry is
    // answered even though the option was already in progress.
    EXPECT_EQ(claim.hasEntry, node < 2) << node;
    EXPECT_EQ(door.Read("NODES.VAK"), disk) << node;
  }
}

// When no entry would change, the file must not be written at all, not even to add the END it
// lacks. The tables that end in END in the test of exact rewrites could not show this, since
// rewriting them gives the same bytes.
TEST(NodeTableTest, ChangeOfNothingWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(const DoorDir&)> change;
  } cases[] = {
      {"claim for an absent node", [](const DoorDir& d) { ClaimNodeEntry(d, 5, 12, 2); }},
      {"claim for a negative node", [](const DoorDir& d) { ClaimNodeEntry(d, -1, 12, 2); }},
      {"release of an absent node", [](const DoorDir& d) { ReleaseNodeEntry(d, 3); }},
      {"release of a free entry", [](const DoorDir& d) { ReleaseNodeEntry(d, 1); }},
      {"claim the node already holds", [](const DoorDir& d) { ClaimNodeEntry(d, 0, 4, 1); }},
  };
  for (const Case& c : cases) {
    TempDoor door;
    // Three entries: node 0 holds room 4, option 1, and nodes 1 and 2 are free. Nodes 3 and 5 in
    // the cases are therefore absent.
    std::string disk = "4\r\n1\r\n0\r\n0\r\n0\r\n0";  // no END: any rewrite would show
    door.Write("NODES.VAK", disk);
    c.change(door.dir());
    EXPECT_EQ(door.Read("NODES.VAK"), disk) << c.name;
  }
}

TEST(NodeTableTest, MissingTableStopsWithFileNotFoundAfterRetrying) {
  TempDoor door;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunTimeErrorCode([&] { ClaimNodeEntry(door.dir(), 0, 1, 1); }), dos::kFileNotFound);
  // Only the first call lies between the two clock readings, so this measures the claim's own
  // retrying. It is a lower bound: a claim that gave up at once would fail here.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(RunTimeErrorCode([&] { ReleaseNodeEntry(door.dir(), 0); }), dos::kFileNotFound);
  EXPECT_EQ(RunTimeErrorCode([&] { IsOptionInProgress(door.dir(), 1, 1); }), dos::kFileNotFound);
  // None of the three calls may create the table on its way to the error.
  EXPECT_FALSE(door.Exists("NODES.VAK"));
}

TEST(NodeTableTest, TableThatAppearsDuringTheRetryIsRead) {
  TempDoor door;
  // The table appears after 300 ms, well inside the 1500 ms for which the test above requires a
  // claim to keep trying, so the claim meets a missing table first and a complete one later.
  std::thread node([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Whole at once, as the table a node has finished writing: a reader
    // that met it half written would rightly find no entry.
    door.WriteLines("NODES.NEW", kThreeFree);
    std::filesystem::rename(door.path() + "/NODES.NEW", door.path() + "/NODES.VAK");
  });
  NodeClaim claim = ClaimNodeEntry(door.dir(), 1, 4, 2);
  node.join();
  EXPECT_TRUE(claim.hasEntry);
  EXPECT_EQ(door.Read("NODES.VAK"), CrLf({"0", "0", "4", "2", "0", "0", "END"}));
}

TEST(NodeTableTest, ClaimWaitsForAnotherCopyHoldingTheLock) {
  TempDoor door;
  door.WriteLines("NODES.VAK", kThreeFree);
  std::atomic<bool> claimed{false};
  // Declared outside the block that holds the lock, because it can be joined only after the lock
  // is released; a join inside the block would wait for a thread that is itself waiting for the
  // lock.
  std::thread other;
  {
    FileLock held(door.dir(), kNodeLockFileName);
    other = std::thread([&] {
      ClaimNodeEntry(door.dir(), 2, 9, 1);
      claimed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A thread that starts late cannot make this fail, as the flag then stays false too; the pause
    // gives a claim that ignores the lock time to show itself.
    EXPECT_FALSE(claimed);
    EXPECT_EQ(door.Read("NODES.VAK"), CrLf(kThreeFree));
  }
  other.join();
  EXPECT_TRUE(claimed);
  EXPECT_EQ(door.Read("NODES.VAK"), CrLf({"0", "0", "0", "0", "9", "1", "END"}));
}

TEST(NodeTableTest, TableItselfIsNeverLocked) {
  TempDoor door;
  door.WriteLines("NODES.VAK", kThreeFree);
  int fd = ::open((door.path() + "/NODES.VAK").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // An flock belongs to the opening of the file, so this one would hold up a second opening even
  // within the same process. LOCK_NB makes the test fail instead of hanging if the lock cannot be
  // had here.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ClaimNodeEntry(door.dir(), 0, 3, 3);  // would hang if it locked the table
  ::close(fd);
  EXPECT_EQ(door.Read("NODES.VAK"), CrLf({"3", "3", "0", "0", "0", "0", "END"}));
}

// Each claim reads the whole table, changes one entry and writes everything back. If two of them
// overlapped, the later write would bring back the other node's old lines, so all eight entries
// can be right at the end only if the claims took turns.
TEST(NodeTableTest, SimultaneousClaimsKeepEachOther) {
  constexpr int kNodes = 8;
  Lines free;
  for (int node = 0; node < kNodes; ++node) free.insert(free.end(), {"0", "0"});
  free.push_back("END");
  TempDoor door;
  door.WriteLines("NODES.VAK", free);
  std::vector<std::thread> copies;
  for (int16_t node = 0; node < kNodes; ++node)
    copies.emplace_back([&door, node] {
      // Each copy opens the door on its own, as another process would.
      DoorDir dir(door.path());
      // Each room and round pair is used once, so no claim finds its option already in progress
      // and is turned down; after round 20 node 3, for example, holds "103" and "20".
      for (int16_t round = 1; round <= 20; ++round) ClaimNodeEntry(dir, node, 100 + node, round);
    });
  for (std::thread& copy : copies) copy.join();
  Lines expected;
  for (int node = 0; node < kNodes; ++node)
    expected.insert(expected.end(), {std::to_string(100 + node), "20"});
  expected.push_back("END");
  EXPECT_EQ(door.Read("NODES.VAK"), CrLf(expected));
}

// The old claim of 12 and 2 has to vanish, as the new table is not merged with the one on disk. A
// count of zero or below leaves only END.
TEST(NodeTableTest, FreeTableOfEveryCount) {
  struct Case {
    int16_t count;
    std::string disk;
  } cases[] = {{0, "END\r\n"}, {-3, "END\r\n"}, {1, "0\r\n0\r\nEND\r\n"}, {3, CrLf(kThreeFree)}};
  for (const Case& c : cases) {
    TempDoor door;
    door.WriteLines("nodes.vak", {"12", "2", "END"});
    WriteFreeNodeTable(door.dir(), c.count);
    EXPECT_EQ(door.Read("nodes.vak"), c.disk) << c.count;
  }
}

// From node 1 on, an entry counts when both its lines read as numbers other than 0; "x" and "12 "
// read as 0, so those entries pass as free. Node 0's claim does not count here, since nobody holds
// its page lock.
TEST(AnotherNodeIsWritingTest, OnlyClaimsOfOtherNodesCount) {
  struct Case {
    const char* name;
    std::string disk;
    bool writing;
  } cases[] = {
      {"only END", CrLf({"END"}), false},
      {"all free", CrLf(kThreeFree), false},
      {"node 0 claimed", CrLf({"12", "2", "0", "0", "END"}), false},
      {"node 1 claimed", CrLf({"0", "0", "12", "2", "END"}), true},
      {"room without option", CrLf({"0", "0", "12", "0", "END"}), false},
      {"option without room", CrLf({"0", "0", "0", "2", "END"}), false},
      {"lines that are no number", CrLf({"0", "0", "x", "2", "12 ", "2", "END"}), false},
      {"leading blank counts", CrLf({"0", "0", " 12", "2", "END"}), true},
      {"claim after END ignored", CrLf({"0", "0", "END", "12", "2"}), false},
      {"no END, claim at the end", CrLf({"0", "0", "0", "0", "5", "1"}), true},
      {"empty file", "", false},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.Write("Nodes.Vak", c.disk);
    EXPECT_EQ(AnotherNodeIsWriting(door.dir()), c.writing) << c.name;
  }
  // Without a table no node can be writing, so the answer is a plain no, unlike a claim or
  // release, which stops with file not found.
  TempDoor none;
  EXPECT_FALSE(AnotherNodeIsWriting(none.dir()));
}

// Every copy of vakedit is node 0: its claim is a page being written only
// while another copy holds the page lock; a claim a crash left is none.
TEST(AnotherNodeIsWritingTest, NodeZeroCountsWhileAnotherCopyHoldsItsPageLock) {
  // Who holds the page lock of node 0 while the question is asked; the table on disk is the same
  // in all three cases.
  enum class Holder { kNobody, kAnotherCopy, kThisCopy };
  struct Case {
    const char* name;
    Holder holder;
    bool writing;
  } cases[] = {
      {"left by a crash", Holder::kNobody, false},
      {"another copy writing", Holder::kAnotherCopy, true},
      {"this copy writing", Holder::kThisCopy, false},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.Write("NODES.VAK", CrLf({"12", "2", "0", "0", "END"}));
    // At most one of these is filled in, and it keeps its lock until the end of the pass, so the
    // lock is still held when the question is asked. Both are declared after the door and so are
    // released before its folder goes.
    std::optional<FileLock> otherCopy;
    std::optional<PageLock> ownPage;
    // Taking the lock file directly, without a PageLock, plays the other copy within this one
    // process; the case below takes a PageLock for node 0 and must be recognised as this copy's
    // own.
    if (c.holder == Holder::kAnotherCopy) otherCopy.emplace(door.dir(), "WORK0.LCK");
    if (c.holder == Holder::kThisCopy) ownPage.emplace(door.dir(), 0);
    EXPECT_EQ(AnotherNodeIsWriting(door.dir()), c.writing) << c.name;
  }
}

}  // namespace
}  // namespace vak::test
