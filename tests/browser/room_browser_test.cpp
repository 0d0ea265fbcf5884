// The browser loop through the scripted console: the prompt and its
// commands, following options, jumping, going back and the hot keys.
#include "browser/room_browser.h"

#include "browser/command_prompt.h"
#include "platform/doorfs/dos_error.h"
#include "tests/browser/browser_screen.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

// Each test types a script of keys and then compares the list of rooms the browser showed at its
// prompts. The onWait hook set in SetUp fills that list, so a test that replaces the hook must
// call the old one or shown stays empty.
class RoomBrowserTest : public ConsoleTest {
 protected:
  // The room on screen at every prompt before its first key, in order.
  std::vector<int> shown;
  // The colour "Room # " was written in, at the same moments.
  std::vector<int> roomNumberColours;

  void SetUp() override {
    // The first number is the room count, which sets the upper end of a jump: 20 is accepted and
    // 21 is asked again.
    door.WriteCount(20, 1, 2, 3);
    door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
    io.onWait = [this](const Screen& s) {
      // The prompt and its blank fill 28 cells, so column 29 with an untouched prompt row means
      // that no key has been echoed yet. Later waits on the same line fail this test, which gives
      // one entry per prompt however long the command is.
      if (s.CursorColumn() == 29 && test::Row(s, s.CursorRow()) == kFreshPrompt) {
        shown.push_back(RoomOnScreen(s));
        roomNumberColours.push_back(test::ColourAt(s, 1, 1));
      }
    };
  }

  // Runs the browser on the keys; they must leave it.
  void Browse(std::string_view keys) {
    io.Type(keys);
    RoomBrowser(session);
    // A browser that leaves too early fails here with keys left over; one that does not leave runs
    // out of keys and throws InputEnded.
    EXPECT_EQ(io.KeysLeft(), 0u);
  }

  // Runs the browser until the keys run out, to look at the screen of the
  // last wait.
  void BrowseUntilKeysRunOut(std::string_view keys) {
    io.Type(keys);
    // InputEnded unwinds out of the loop at the wait for a missing key, so the screen still stands
    // as it was at that wait.
    EXPECT_THROW(RoomBrowser(session), InputEnded);
  }

  // Room n with options leading to the given links.
  void Room(long n, const std::vector<std::string>& links) {
    std::vector<std::pair<std::string, std::string>> options;
    // Links stay text, so a test can write "0", "-3" or a number above the count.
    for (const std::string& link : links) options.push_back({"To " + link, link});
    door.WriteRoom(n, "Room " + std::to_string(n), {"Text of room " + std::to_string(n)}, options);
  }
};

TEST_F(RoomBrowserTest, OpensOnRoomOneWithThePrompt) {
  Room(1, {"2"});
  BrowseUntilKeysRunOut("");
  EXPECT_EQ(ScreenText(),
            "Room # 1                            Room 1\n"
            "                                  by Tester\n"
            "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
            "Text of room 1\n"
            " ( 1 ) To 2\n" +
                kFreshPrompt);
  // Colours are asked for by column, then row. At the first opening the title row is still in
  // colour 7; the prompt in row 6 is in colour 2.
  EXPECT_EQ(ColourAt(1, 1), 7);
  EXPECT_EQ(ColourAt(2, 6), 2);
  EXPECT_EQ(screen().CursorColumn(), 29);
  EXPECT_EQ(screen().CursorRow(), 6);
}

TEST_F(RoomBrowserTest, OpeningNeedsTheCountAndNamesFiles) {
  Room(1, {});
  // Just the names file goes; the count written by SetUp stays, so the failure, DOS error 2 for a
  // file not found, can be pinned on VAK.CFG.
  std::remove((door.path() + "/VAK.CFG").c_str());
  try {
    RoomBrowser(session);
    FAIL() << "opened without vak.cfg";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), 2);
  }
}

TEST_F(RoomBrowserTest, EmptyZeroAndOutOfRangeRedrawTheSameRoom) {
  Room(1, {"2", "3"});
  // Room 1 has two options, so 3 is one too many. Five commands that lead nowhere and the opening
  // make six prompts.
  Browse("\r0\r3\r-1\rx\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 1, 1}));
  // After a command, "Room # " stands in the prompt's colour.
  EXPECT_EQ(roomNumberColours, (std::vector<int>{7, 2, 2, 2, 2, 2}));
}

TEST_F(RoomBrowserTest, OnlyACommandOfExactlyQLeaves) {
  struct Case {
    std::string keys;
    bool leaves;
  };
  // Page Down counts as Q because the prompt takes the second byte of an extended key as a
  // character. In "x\bq" the backspace is kept as a character too, so the command has three
  // characters although the screen shows just q.
  for (const Case& c : {Case{"q\r", true}, Case{"Q\r", true}, Case{Ext(kPageDown) + "\r", true},
                        Case{"q \r", false}, Case{"quit\r", false}, Case{" q\r", false},
                        Case{"x\bq\r", false}, Case{"qq\r", false}}) {
    // A case that must not leave gets a second command, Q, to end the loop; otherwise the script
    // would run dry and throw. Each case has its own console, so no screen or key carries over
    // from the case before.
    ScriptedIo script(c.keys + (c.leaves ? "" : "Q\r"));
    Console caseConsole(script);
    Session caseSession{caseConsole, door.dir()};
    Room(1, {});
    int prompts = 0;
    // The fixture's hook sits on io and not on this script, so the prompts are counted here.
    script.onWait = [&](const Screen& s) {
      if (s.CursorColumn() == 29 && test::Row(s, s.CursorRow()) == kFreshPrompt) ++prompts;
    };
    RoomBrowser(caseSession);
    EXPECT_EQ(prompts, c.leaves ? 1 : 2) << c.keys;
    EXPECT_EQ(script.KeysLeft(), 0u) << c.keys;
  }
}

TEST_F(RoomBrowserTest, LeavingWritesNothingAndKeepsTheScreen) {
  Room(1, {"2"});
  std::vector<std::string> before = door.Names();
  Browse("q\r");
  EXPECT_EQ(Row(1).substr(0, 8), "Room # 1");
  EXPECT_EQ(Row(6), kFreshPrompt + "q");
  // Compares the names of the files, so it notices a file made or removed.
  EXPECT_EQ(door.Names(), before);
}

TEST_F(RoomBrowserTest, OptionNumbersUpToTenAndBeyond) {
  std::vector<std::string> links;
  // Eleven links, where option k leads to room k + 1.
  for (int i = 2; i <= 12; ++i) links.push_back(std::to_string(i));
  Room(1, links);
  for (int i = 2; i <= 12; ++i) Room(i, {});
  // Option 10 leads to room 11, option 11 (an eleventh option) to room 12;
  // "12" is no option of room 1.
  Browse("10\rb\r11\rb\r12\r1 \r1x\r+1\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 11, 1, 12, 1, 1, 1, 1, 1}));
}

TEST_F(RoomBrowserTest, OptionNumbersFollowTheNumberRule) {
  Room(1, {"5", "7"});
  Room(5, {});
  Room(7, {});
  // "01" does not begin with a digit from 1 to 9, so it is no option;
  // 65538 wraps to 2, as every typed number does.
  Browse("01\r65538\rb\r1\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 7, 1, 5}));
}

TEST_F(RoomBrowserTest, LinkAboveTheCountOrToAMissingRoomShowsAnotherRoom) {
  Room(1, {"25", "9", "-3", "5"});
  Room(5, {"9"});
  // Four options are tried in room 1 and just the fourth, to room 5, moves on. There option 1
  // names the missing room 9, and the top of the history is now 5, so room 5 is shown again.
  Browse("1\r2\r3\r4\r1\rq\r");
  // 25 is above the count: room 1; 9 and -3 have no file: the top of the
  // history, which does not grow.
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 5, 5}));
  Browse("b\rq\r");
}

TEST_F(RoomBrowserTest, BrokenLinkDoesNothing) {
  door.WriteLines("RM1.VAK", {"7", "T", "7", "A", "`O", "Crooked", "5x"});
  // Room 5 exists, so reading "5x" as 5 would show up as a move to it.
  Room(5, {});
  Browse("1\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 1}));
  EXPECT_NE(ScreenText().find(" ( 1 ) Crooked"), std::string::npos);
}

TEST_F(RoomBrowserTest, OptionWithoutAPageGoesToPageAuthoring) {
  Room(1, {"2", "0"});
  std::string before = door.Read("RM1.VAK");
  std::string atQuestion;
  // The recorder from SetUp is kept and called from the new hook, so shown goes on being filled.
  auto record = io.onWait;
  io.onWait = [&](const Screen& s) {
    if (test::Row(s, s.CursorRow()).rfind("Would you like", 0) == 0)
      atQuestion = test::Row(s, s.CursorRow() - 1);
    record(s);
  };
  // "n" declines the new page and the browser shows room 1 again.
  Browse("2\rnq\r");
  EXPECT_EQ(atQuestion, " This option has not yet been selected.");
  EXPECT_EQ(shown, (std::vector<int>{1, 1}));
  // The link must still be 0 and the rest of the room byte for byte the same after the refusal.
  EXPECT_EQ(door.Read("RM1.VAK"), before);
}

TEST_F(RoomBrowserTest, AltKAtTheNewPageQuestionLeavesTheBrowser) {
  Room(1, {"0"});
  // Alt-K ends the browser and not just the question: room 1 is not prompted for a second time.
  Browse("1\r" + Ext(kAltK));
  EXPECT_EQ(shown, std::vector<int>{1});
}

TEST_F(RoomBrowserTest, BackThroughTheHistoryEndsOnRoomOne) {
  Room(1, {"5"});
  Room(5, {"9"});
  Room(9, {});
  // Two steps back lead from 9 over 5 to 1. The two further b commands find room 1 at the bottom
  // of the history and show it again.
  Browse("1\r1\rb\rB\rb\rb\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 5, 9, 5, 1, 1, 1}));
}

TEST_F(RoomBrowserTest, JumpingToTheSameRoomPushesNothing) {
  Room(1, {"5"});
  Room(5, {});
  // Had the jump from 5 to 5 been pushed, the b after it would show 5 once more instead of 1.
  Browse("1\rj\r5\rb\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 5, 5, 1}));
}

TEST_F(RoomBrowserTest, JumpKeepsTheRoomForZeroEmptyOrLetters) {
  Room(1, {"5"});
  Room(5, {});
  Room(20, {});
  // Enter alone, 0 and abc each end the question and show room 5 again. The last jump goes to 20,
  // the count itself, which is still in range.
  Browse("1\rj\r\rJ\r0\rj\rabc\rj\r20\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 5, 5, 5, 5, 20}));
}

TEST_F(RoomBrowserTest, JumpAsksAgainOutOfRange) {
  Room(1, {});
  BrowseUntilKeysRunOut("j\r-1\r21\r");
  EXPECT_EQ(ScreenText(),
            "Room # 1                            Room 1\n"
            "                                  by Tester\n"
            "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
            "Text of room 1\n" +
                kFreshPrompt +
                "j\n"
                "****[JUMP]****\n"
                " Enter Page Number to Jump to :  -1\n"
                "\n"
                "****[JUMP]****\n"
                " Enter Page Number to Jump to :  21\n"
                "\n"
                "****[JUMP]****\n"
                " Enter Page Number to Jump to :");
  // The question is 31 cells long and two blanks follow it, so the answer starts in column 34.
  EXPECT_EQ(screen().CursorColumn(), 34);
  EXPECT_EQ(ColourAt(1, 7), 2);
}

TEST_F(RoomBrowserTest, JumpReadsACountRaisedByANode) {
  Room(1, {});
  Room(25, {});
  // A node adds rooms while the browser shows room 1.
  bool raised = false;
  auto record = io.onWait;
  io.onWait = [&](const Screen& s) {
    // The count rises from 20 to 25 at the first prompt, after the browser has opened. A count
    // remembered from the opening would refuse 25 and ask again.
    if (!raised) door.WriteCount(25, 1, 2, 3);
    raised = true;
    record(s);
  };
  Browse("j\r25\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 25}));
  EXPECT_EQ(ScreenText().find("****[JUMP]****"), std::string::npos);
}

TEST_F(RoomBrowserTest, HelpListsTheCommandsAndTakesAnyKey) {
  Room(1, {});
  BrowseUntilKeysRunOut("?\r");
  EXPECT_EQ(Row(5), kFreshPrompt + "?");
  EXPECT_EQ(Row(6), "");
  EXPECT_EQ(Row(7), "   Q : Quit    C : Compact Rooms");
  EXPECT_EQ(Row(8), "   J : Jump    B : Go Back");
  EXPECT_EQ(Row(9), "   E: Edit Room  D: Delete Room");
  EXPECT_EQ(Row(10), "");
  EXPECT_EQ(screen().CursorRow(), 11);
  EXPECT_EQ(ColourAt(4, 7), 2);
}

TEST_F(RoomBrowserTest, HotKeysDoNotActAtTheHelpWait) {
  Room(1, {});
  // Alt-K serves here as the key that ends the help. If it left the browser, q and Enter would
  // remain unread and Browse would fail.
  Browse("?\r" + Ext(kAltK) + "q\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 1}));
}

TEST_F(RoomBrowserTest, AltKLeavesAtOnceWhateverWasTyped) {
  Room(1, {"2"});
  // No Enter follows, so the typed 12 is not run as a command.
  Browse("12" + Ext(kAltK));
  EXPECT_EQ(Row(6), kFreshPrompt + "12");
}

TEST_F(RoomBrowserTest, AltKAtMoreLeavesTheBrowser) {
  std::vector<std::string> body;
  for (int i = 1; i <= 30; ++i) body.push_back("line " + std::to_string(i));
  door.WriteRoom(1, "Long", body);
  // Thirty lines do not fit on one page, so the first wait is the <MORE> in row 22 and Alt-K is
  // pressed before the prompt has appeared.
  Browse(Ext(kAltK));
  EXPECT_EQ(Row(22), "<MORE>");
}

TEST_F(RoomBrowserTest, AltCStartsANewLineAndSpoilsTheCommand) {
  Room(1, {});
  int cursorRowAfterAltC = 0, cursorColumnAfterAltC = 0;
  std::string rowAfterAltC;
  int waits = 0;
  auto record = io.onWait;
  io.onWait = [&](const Screen& s) {
    // The first wait is the fresh prompt; the second comes right after Alt-C and shows what that
    // key did to the screen.
    if (++waits == 2) {
      cursorRowAfterAltC = s.CursorRow();
      cursorColumnAfterAltC = s.CursorColumn();
      rowAfterAltC = test::Row(s, s.CursorRow());
    }
    record(s);
  };
  // Alt-C leaves a zero character in the command, so the first q is read as the second of two
  // characters and redraws the room; the second q leaves.
  Browse(Ext(kAltC) + "q\rq\r");
  EXPECT_EQ(cursorRowAfterAltC, 6);
  EXPECT_EQ(cursorColumnAfterAltC, 2);
  EXPECT_EQ(rowAfterAltC, std::string(1, '\0'));
  EXPECT_EQ(shown, (std::vector<int>{1, 1}));
}

TEST_F(RoomBrowserTest, EditAndDeleteHandOverTheRoomOnScreen) {
  for (std::string letter : {"e", "E", "d", "D"}) {
    ScriptedIo script(letter + "\r");
    Console caseConsole(script);
    Session caseSession{caseConsole, door.dir()};
    Room(1, {});
    bool elsewhere = false;
    script.onWait = [&](const Screen& s) {
      // Overwritten at each wait, so the value left at the end belongs to the last one. It is true
      // when the cursor's row does not begin with the prompt, which means another screen has taken
      // over.
      elsewhere = !(s.CursorColumn() == 29 && test::Row(s, s.CursorRow()) == kFreshPrompt) &&
                  test::Row(s, s.CursorRow()).rfind(kFreshPrompt, 0) != 0;
    };
    // The script ends at the first key the maintenance screen waits for.
    EXPECT_THROW(RoomBrowser(caseSession), InputEnded);
    EXPECT_TRUE(elsewhere) << letter;
  }
}

TEST_F(RoomBrowserTest, WithoutAnyRoomThePromptStillWorks) {
  std::remove((door.path() + "/RM1.VAK").c_str());
  std::vector<std::string> before = door.Names();
  // Reaching the last q shows that e and d return without waiting for a key of their own. Five
  // commands and the opening make six prompts, each recorded as room 0.
  Browse("e\rd\rb\r1\rj\r5\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Row(1), " There is no room to show: no room file of the door can be read.");
  // Neither edit nor delete may create a room file when there is no room to work on.
  EXPECT_EQ(door.Names(), before);
}

// The prompt itself.

class CommandPromptTest : public ConsoleTest {};

TEST_F(CommandPromptTest, EchoesEveryKeyAndKeepsTheFirst255) {
  std::string typed(300, 'x');
  // A different first character tells the first 255 keys from the last 255, which would be x
  // throughout.
  typed[0] = 'a';
  io.Type(typed + "\r");
  std::string command = ReadCommandText(console);
  EXPECT_EQ(command, typed.substr(0, 255));
  // 28 cells of prompt and blank, then all 300 keys: row 5, column 9.
  EXPECT_EQ(screen().CursorRow(), 5);
  // 28 and 300 make 328 cells; four rows of 80 hold 320, and the other 8 put the cursor in column
  // 9.
  EXPECT_EQ(screen().CursorColumn(), 9);
}

TEST_F(CommandPromptTest, ExtendedKeysAndBackspaceAreTakenAsCharacters) {
  io.Type("x\b" + Ext(kPageDown) + Ext(kAltC) + "\r");
  std::string command = ReadCommandText(console);
  // The zero character is added on its own because a string literal would be cut at it.
  EXPECT_EQ(command, std::string("x\bQ") + '\0');
  // The backspace stepped back, so Q stands where x was.
  EXPECT_EQ(Row(1), kFreshPrompt + "Q");
  EXPECT_EQ(Row(2), std::string(1, '\0'));
}

}  // namespace
}  // namespace vak::test
