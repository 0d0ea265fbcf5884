// The question, the in-progress test and the claim: which keys go on,
// what the notices say, and that the node table and the work file are
// touched only once the page is really claimed, and freed on every way out.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/file_lock.h"
#include "tests/authoring/authoring_fixture.h"

namespace vak::test {
namespace {

// Feeds scripted keys to OfferNewPage for an option of room 1, then checks the screen, the node
// table and the work file. A yes has to pass the in-progress test and the claim before the header
// dialog asks its first question; the other outcomes return or throw earlier. Tests with a single
// script use the fixture's io, while those that loop build a ScriptedIo, Console and Session per
// case, so that keys and rows start afresh. The directory and the state are shared by the cases of
// a loop.
class OfferNewPageTest : public AuthoringTest {};

const std::string kQuestion = "Would you like to create a new page? [Y/N]";
const std::string kNotSelected = " This option has not yet been selected.";

TEST_F(OfferNewPageTest, AsksInGreenBelowThePrompt) {
  io.Type("n");
  Offer();
  EXPECT_EQ(Row(2), kNotSelected);
  EXPECT_EQ(Row(3), kQuestion);
  // The notice starts with a blank, so its first letter is in column 2; the question starts in
  // column 1.
  EXPECT_EQ(ColourAt(2, 2), 2);
  EXPECT_EQ(ColourAt(1, 3), 2);
  // The low four bits are the text colour, which must be back at 7 once the question is answered.
  EXPECT_EQ(console.CurrentColour() & 0x0F, 7);
}

TEST_F(OfferNewPageTest, EveryKeyButYDeclinesAndChangesNothing) {
  for (std::string keys : {"n", "N", "\r", "\x1b", "x", " "}) {
    ScriptedIo script(keys);
    Console offerConsole(script);
    Session offerSession{offerConsole, door.dir()};
    OfferNewPage(offerSession, state, 2);
    // One key settles the question; a key left over would mean that it was not taken as the
    // answer.
    EXPECT_EQ(script.KeysLeft(), 0u) << keys;
    EXPECT_EQ(NodeTable(), CrLf(kFreeTable)) << keys;
    EXPECT_FALSE(door.dir().FileExists("WORK0.VAK")) << keys;
    EXPECT_EQ(state.currentRoom, 1) << keys;
  }
}

TEST_F(OfferNewPageTest, YesInEitherCaseClaimsAndStartsTheEntry) {
  for (std::string keys : {"y", "Y"}) {
    door.WriteLines("NODES.VAK", kFreeTable);
    ScriptedIo script(keys);
    Console offerConsole(script);
    Session offerSession{offerConsole, door.dir()};
    std::string tableWhileClaimed;
    // Each wait for a key overwrites the copy, so what remains is the table at the last wait, when
    // the title colour is asked. Reading it after the call would be too late, since the claim is
    // released by then.
    script.onWait = [&](const Screen&) { tableWhileClaimed = NodeTable(); };
    EXPECT_THROW(OfferNewPage(offerSession, state, 2), InputEnded) << keys;
    // The first pair of lines is this program's own entry: room 1, then option 2.
    EXPECT_EQ(tableWhileClaimed, CrLf({"1", "2", "0", "0", "0", "0", "END"})) << keys;
    EXPECT_EQ(NodeTable(), CrLf(kFreeTable)) << keys << ": released when input ended";
    EXPECT_EQ(test::Row(offerConsole.screen(), 4),
              " What color would you like the title to appear in ((1-9) or (A-F)) :")
        << keys;
    EXPECT_TRUE(door.Exists("WORK0.VAK")) << keys;
  }
}

TEST_F(OfferNewPageTest, OtherExtendedKeysAskAgainOnTheSameRow) {
  io.Type(Ext(kPageDown) + Ext(kUpArrow) + "n");
  Offer();
  // The question has no line end, so the repeat follows it and wraps.
  EXPECT_EQ(Row(3), (kQuestion + kNotSelected).substr(0, 80));
  // The question has 42 characters and the notice 39. Together they make 81, one more than a row
  // holds, so the full stop lands alone on the next row.
  EXPECT_EQ(Row(4), ".");
  EXPECT_EQ(Row(5), (kQuestion + kNotSelected).substr(0, 80));
  EXPECT_EQ(Row(6), ".");
  EXPECT_EQ(Row(7), kQuestion);
}

TEST_F(OfferNewPageTest, AltCEndsTheLineAndAsksAgain) {
  io.Type(Ext(kAltC) + "n");
  Offer();
  EXPECT_EQ(Row(3), kQuestion);
  // Alt+C ends the question's line first, so the notice starts on a row of its own and fits
  // without wrapping.
  EXPECT_EQ(Row(4), kNotSelected);
  EXPECT_EQ(Row(5), kQuestion);
  EXPECT_EQ(ColourAt(2, 4), 2);
}

TEST_F(OfferNewPageTest, AltKLeavesTheBrowserWithNothingWritten) {
  io.Type(Ext(kAltK));
  EXPECT_THROW(Offer(), LeaveBrowser);
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
  EXPECT_FALSE(door.Exists("WORK0.VAK"));
  EXPECT_FALSE(door.Exists("WORK0.LCK"));
}

// Each table holds one claim; the option is in progress when the claim is
// this room and this option, whoever holds it.
TEST_F(OfferNewPageTest, InProgressOnlyForThisRoomAndOption) {
  struct Case {
    std::vector<std::string> table;
    bool inProgress;
  };
  // The lines go in pairs, room then option, one pair per node from 0 until END. Both halves must
  // match as numbers: "1", "2" is option 2 of room 1, while "12", "2" belongs to room 12 and does
  // not match on its first digit.
  const Case cases[] = {
      {{"0", "0", "1", "2", "0", "0", "END"}, true},     // node 1 writes it
      {{"1", "2", "0", "0", "0", "0", "END"}, true},     // the sysop's own stale claim
      {{"0", "0", " 1", "2", "0", "0", "END"}, true},    // a leading blank still reads as 1
      {{"0", "0", "1", "3", "0", "0", "END"}, false},    // another option of this room
      {{"0", "0", "12", "2", "0", "0", "END"}, false},   // the same option of another room
      {{"0", "0", "1 ", "2", "0", "0", "END"}, false}};  // "1 " is no number
  for (const Case& c : cases) {
    door.WriteLines("NODES.VAK", c.table);
    (void)door.dir().TryRemove("WORK0.VAK");  // gone already in some cases
    // When the option is in progress, the x dismisses the notice.
    ScriptedIo script("yx");
    Console offerConsole(script);
    Session offerSession{offerConsole, door.dir()};
    std::string where = c.table[0] + "," + c.table[1] + "," + c.table[2] + "," + c.table[3];
    if (c.inProgress) {
      OfferNewPage(offerSession, state, 2);
      EXPECT_EQ(test::Row(offerConsole.screen(), 4),
                " * Sorry, this room is currently in progress. *")
          << where;
      EXPECT_EQ(test::Row(offerConsole.screen(), 5), " Press any key to continue.") << where;
      EXPECT_EQ(test::ColourAt(offerConsole.screen(), 2, 4), 4) << where;
      EXPECT_EQ(test::ColourAt(offerConsole.screen(), 2, 5), 1) << where;
      EXPECT_EQ(offerConsole.CurrentColour() & 0x0F, 7) << where;
      // A refusal leaves the table as it was found, so even the stale claim in the first pair is
      // not freed here.
      EXPECT_EQ(NodeTable(), CrLf(c.table)) << where;
      EXPECT_FALSE(door.Exists("WORK0.VAK")) << where;
    } else {
      // "x" becomes the title colour; input ends at the title.
      EXPECT_THROW(OfferNewPage(offerSession, state, 2), InputEnded) << where;
      EXPECT_TRUE(door.Exists("WORK0.VAK")) << where;
    }
  }
}

TEST_F(OfferNewPageTest, InProgressNoticeKeys) {
  // The claim is in node 1's pair and no call removes it, so all three offers below meet the same
  // notice.
  door.WriteLines("NODES.VAK", {"0", "0", "1", "2", "END"});
  io.Type("y" + Ext(kAltC));
  Offer();
  // The key prompt is on row 5 and leaves the cursor on row 6; the empty line moves it on to row
  // 7.
  EXPECT_EQ(screen().CursorRow(), 7) << "Alt+C wrote an empty line";
  io.Type("y" + Ext(kAltK));
  EXPECT_THROW(Offer(), LeaveBrowser);
  io.Type("y" + Ext(kPageDown));
  Offer();
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(OfferNewPageTest, AnotherCopyHoldingTheWorkFileMeansInProgress) {
  // The lock lasts until the end of the test. The table shows no claim at all, so the lock alone
  // must lead to the notice.
  FileLock otherCopy(door.dir(), "WORK0.LCK");
  door.Write("WORK0.VAK", "the other copy's page\r\n");
  io.Type("yx");
  Offer();
  EXPECT_EQ(Row(4), " * Sorry, this room is currently in progress. *");
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
  // Opening the work file for a new page would empty it, so the lock has to be refused before that
  // happens.
  EXPECT_EQ(door.Read("WORK0.VAK"), "the other copy's page\r\n");
}

TEST_F(OfferNewPageTest, NoEntryForThisProgramStartsNothing) {
  // With END as the first line there is no pair for this program to claim, which gets a notice of
  // its own instead of the in-progress one.
  door.WriteLines("NODES.VAK", {"END"});
  io.Type("yx");
  Offer();
  // The notice is the program's own: it wraps at a blank, never in a word.
  EXPECT_EQ(Row(4),
            " * The node table has no entry for this program: set it up with S at the main");
  EXPECT_EQ(Row(5), "menu. *");
  EXPECT_EQ(ColourAt(2, 4), 4);
  EXPECT_EQ(Row(6), " Press any key to continue.");
  EXPECT_EQ(ColourAt(2, 6), 1);
  EXPECT_EQ(NodeTable(), "END\r\n");
  EXPECT_FALSE(door.Exists("WORK0.VAK"));
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(OfferNewPageTest, OptionWrittenSinceTheDisplayIsReleasedAsInProgress) {
  // On disk option 2 now leads to room 13, while the state still holds the room as it was shown.
  // The table is free and cannot reveal this, so the room file has to be read again before the
  // entry starts.
  door.WriteRoom(1, "The Gate", {"A tall iron gate."},
                 {{"Up the drive", "2"}, {"Round the back", "13"}, {"Wait", "5"}});
  io.Type("yx");
  Offer();
  EXPECT_EQ(Row(4), " * Sorry, this room is currently in progress. *");
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
  EXPECT_FALSE(door.Exists("WORK0.VAK"));
}

TEST_F(OfferNewPageTest, CountRaisedByAnotherNodeIsTheProspectiveNumber) {
  door.WriteCount(15, 1, 2, 3);
  // These differ from the 1, 2, 3 in the count file, so a reload of the whole file would show in
  // the last check.
  state.carried = {4, 5, 6};
  io.Type("y7\rThe Garden\r7\rRosalind\r");
  EXPECT_THROW(Offer(), InputEnded);
  // The count of 15 plus one gives 16; the 12 known before would have given 13.
  EXPECT_EQ(Row(1).substr(0, 9), "Room # 16");
  EXPECT_EQ(state.roomCount, 15);
  EXPECT_EQ(state.carried, (std::array<int16_t, 3>{4, 5, 6})) << "only the count is read";
}

// However the program ends once the page is claimed, the claim goes first.
TEST_F(OfferNewPageTest, EveryEndingReleasesTheClaim) {
  struct Case {
    const char* name;
    std::string keys;
    std::string countFile;
    std::string ending;
    bool workFileReadOnly = false;
  };
  const std::string typed = "y7\rThe Garden\r7\rRosalind\rSome text\r";
  const Case cases[] = {
      {"input ends", typed, CrLf({"12", "1", "2", "3"}), "input ended"},
      {"Ctrl-Break", typed + "\x03", CrLf({"12", "1", "2", "3"}), "break"},
      {"run-time error", "y", CrLf({"twelve", "1", "2", "3"}), "error 106"},
      {"work file read-only", "y", CrLf({"12", "1", "2", "3"}), "error 5", true},
  };
  for (const Case& c : cases) {
    // Both files are rewritten for each case, because one of the cases leaves a count that is no
    // number.
    door.WriteLines("NODES.VAK", kFreeTable);
    door.Write("VAK.DAT", c.countFile);
    // The file must exist before it can be made read-only. Nothing gives the permission back, so
    // this case has to stay last: a later one would fail on the same file.
    if (c.workFileReadOnly) {
      door.Write("WORK0.VAK", "");
      std::filesystem::permissions(door.path() + "/WORK0.VAK", std::filesystem::perms::owner_read,
                                   std::filesystem::perm_options::replace);
    }
    ScriptedIo script(c.keys);
    Console offerConsole(script);
    Session offerSession{offerConsole, door.dir()};
    std::string ending;
    // Each ending is an exception that passes through OfferNewPage, so the claim must be released
    // on the way out. If the call returned normally, the string would stay empty and match no
    // case.
    try {
      OfferNewPage(offerSession, state, 2);
    } catch (const InputEnded&) {
      ending = "input ended";
    } catch (const BreakExit&) {
      ending = "break";
    } catch (const RunTimeError& error) {
      ending = "error " + std::to_string(error.code());
    }
    EXPECT_EQ(ending, c.ending) << c.name;
    EXPECT_EQ(NodeTable(), CrLf(kFreeTable)) << c.name;
  }
}

TEST_F(OfferNewPageTest, WorkFileKeepsWhatWasTypedWhenInputEnds) {
  io.Type("y7\rThe Garden\r7\rRosalind\rSome text\r");
  EXPECT_THROW(Offer(), InputEnded);
  // The body line is there too, so lines reach the file as they are entered and do not wait for
  // the commit.
  EXPECT_EQ(door.Read("WORK0.VAK"), CrLf({"7", "The Garden", "7", "Rosalind", "Some text"}));
}

}  // namespace
}  // namespace vak::test
