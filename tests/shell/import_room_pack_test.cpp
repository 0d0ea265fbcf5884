// Import through the pack menu: the rooms and count file afterwards, the
// confirmation and where declining it leads, the name, the missing pack,
// and every failure that must leave the old rooms as they were.
#include "packs/import_room_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "changes/import_journal.h"
#include "packs/room_pack_menu.h"
#include "shell/program.h"
#include "tests/packs/pack_screens_fixture.h"

namespace vak::test {
namespace {

class ImportRoomPackTest : public PackScreensTest {
 protected:
  void SetUp() override {
    PackScreensTest::SetUp();
    WriteDoorRooms(30);
    door.WriteLines("VAK.DAT", {"30", "carried 1", "", "carried 3"});
    door.Write("RMINFO.VAK", "30\r\n");
  }
  // I at the pack menu, y, the name, and Q once the menu is back.
  void Import(const std::string& name, const std::string& afterName = "q") {
    io.Type("Iy");
    io.TypeLine(name);
    io.Type(afterName);
    RoomPackMenu(session);
  }
  // Imports and gives the refusal's line (the one saying nothing was
  // changed), "" when none was shown; a key, then Q at the menu again.
  std::string ImportShowingRefusal(const std::string& name) {
    std::string shown;
    io.onWait = [&](const Screen& s) {
      // The refusal, and on the next row the request for its key.
      for (int row = 8; row <= 25 && shown.empty(); ++row)
        if (test::Row(s, row).find("nothing was changed") != std::string::npos)
          shown = test::Row(s, row) +
                  (test::Row(s, row + 1) == " Press any key to continue." ? "" : " (no key asked)");
    };
    Import(name, " q");
    io.onWait = nullptr;  // `shown` ends here
    return shown;
  }
  // The room set, count file and header as SetUp made them.
  void ExpectNothingChanged() const {
    EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 30));
    ExpectDoorRoomsIntact(30);
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"30", "carried 1", "", "carried 3"}));
    EXPECT_EQ(door.Read("RMINFO.VAK"), "30\r\n");
    ExpectNoImportLeftovers();
  }
};

TEST_F(ImportRoomPackTest, ATwelveRoomPackReplacesThirtyRooms) {
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  Import("SPRING");
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 12));
  for (long n = 1; n <= 12; ++n)
    EXPECT_EQ(door.Read("RM" + std::to_string(n) + ".VAK"), PackRoom(n)) << n;
  EXPECT_EQ(door.Read("RMINFO.VAK"), "12\r\n");
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"12", "carried 1", "", "carried 3"}));
  ExpectNoImportLeftovers();
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  EXPECT_EQ(Row(7), "    Export Room Pack");  // the menu again, no message
  EXPECT_EQ(Row(12), "");
  EXPECT_EQ(io.KeysLeft(), 0u);
}

// A room the pack holds keeps the spelling it has in the door, so no node
// ever finds two files for it; the rest go, whatever their spelling.
// Rooms enough that they are replaced and removed several at once: every
// one is in place, and every other one gone.
TEST_F(ImportRoomPackTest, APackOfManyRoomsReplacesEveryRoom) {
  WriteDoorRooms(1800);
  door.Write("PACK/SPRING.PAK", PackOfRooms(1100, "1100\r\n"));
  Import("SPRING");
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 1100));
  for (long n = 1; n <= 1100; ++n)
    EXPECT_EQ(door.Read("RM" + std::to_string(n) + ".VAK"), PackRoom(n)) << n;
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"1100", "carried 1", "", "carried 3"}));
  ExpectNoImportLeftovers();
}

TEST_F(ImportRoomPackTest, RoomFilesOfAnySpellingAreReplaced) {
  door.dir().Remove("RM2.VAK");
  door.dir().Remove("RM3.VAK");
  door.Write("rm2.vak", "old two");
  door.Write("Rm3.Vak", "old three");
  door.Write("RMX.VAK", "matches the pattern too");
  door.Write("PACK/SPRING.PAK", PackOfRooms(2, "2\r\n"));
  Import("SPRING");
  EXPECT_EQ(RoomFiles(), (Names{"RM1.VAK", "RMINFO.VAK", "rm2.vak"}));
  EXPECT_EQ(door.Read("rm2.vak"), PackRoom(2));
}

TEST_F(ImportRoomPackTest, AOneLineCountFileGrowsToFourLines) {
  door.Write("VAK.DAT", "30\r\n");
  door.Write("PACK/SPRING.PAK", PackOfRooms(3, "3\r\n"));
  Import("SPRING");
  EXPECT_EQ(door.Read("VAK.DAT"), "3\r\n\r\n\r\n\r\n");
}

TEST_F(ImportRoomPackTest, OnlyTheFirstNumberOfTheHeaderCounts) {
  door.Write("PACK/SPRING.PAK", PackOfRooms(3, "  3 rooms of spring\r\nmore\r\n"));
  Import("SPRING");
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"3", "carried 1", "", "carried 3"}));
}

TEST_F(ImportRoomPackTest, ANameTypedWithItsExtensionLooksForAnotherOne) {
  door.Write("PACK/SPRING.PAK", PackOfRooms(3, "3\r\n"));
  Import("SPRING.PAK", " q");
  ExpectNothingChanged();
  door.Write("PACK/SPRING.PAK.PAK", PackOfRooms(3, "3\r\n"));
  Import("SPRING.PAK");
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 3));
}

TEST_F(ImportRoomPackTest, AMissingPackIsReportedInRed) {
  int messageRow = 0, colour = 0, waitingColour = 0;
  io.onWait = [&](const Screen& s) {
    for (int row = 8; row <= 25 && messageRow == 0; ++row) {
      if (test::Row(s, row) != " PACK FILE NOT FOUND!") continue;
      messageRow = row;
      colour = test::ColourAt(s, 2, row);
      waitingColour = console.CurrentColour() & 0x0F;
      EXPECT_EQ(s.CursorRow(), row + 2);
    }
  };
  Import("AUTUMN", " q");
  EXPECT_EQ(messageRow, 9);  // below the typed line and an empty one
  EXPECT_EQ(colour, 4);
  EXPECT_EQ(waitingColour, 9);
  EXPECT_EQ(io.KeysLeft(), 0u);  // a key, the menu again, and its Q
  ExpectNothingChanged();
}

TEST_F(ImportRoomPackTest, ARefusedNameChangesNothing) {
  door.Write("SPRING.PAK", PackOfRooms(3, "3\r\n"));  // what ..\SPRING would reach
  std::string shown;
  io.onWait = [&](const Screen& s) {
    if (shown.empty() && test::Row(s, 9) == " INVALID PACK NAME!") shown = test::Row(s, 9);
  };
  Import("..\\SPRING", " q");
  EXPECT_EQ(shown, " INVALID PACK NAME!");
  EXPECT_EQ(io.KeysLeft(), 0u);
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 30));
  ExpectDoorRoomsIntact(30);
}

// Any key but Y or y goes back to the main menu, and an extended key's
// scan code is then the main menu's key: Delete opens the node set-up.
TEST_F(ImportRoomPackTest, DecliningReturnsToTheMainMenu) {
  door.Write("PACK/SPRING.PAK", PackOfRooms(3, "3\r\n"));
  for (std::string key : {std::string("n"), std::string("\r"), std::string("Z")}) {
    ScriptedIo script("II" + key + "q");
    Console menuConsole(script);
    Session menuSession{menuConsole, door.dir()};
    EXPECT_EQ(RunProgram(menuSession), 0) << key;
    EXPECT_EQ(test::Row(menuConsole.screen(), 5), "    Varek Anlo Kimmer") << key;
  }
  ScriptedIo script("II" + Ext(kDelete));
  Console menuConsole(script);
  Session menuSession{menuConsole, door.dir()};
  EXPECT_EQ(RunProgram(menuSession), 255);  // input ends at the set-up's question
  EXPECT_NE(test::ScreenText(menuConsole.screen()).find("How many non-local nodes"),
            std::string::npos)
      << test::ScreenText(menuConsole.screen());
  ExpectNothingChanged();
}

// What stops the program once the pack is unpacked, and before any room
// is touched: the rooms, count file and header stay as they were.
struct StopCase {
  const char* what;
  std::string info;  // the pack's RMINFO.VAK ("" for none)
  bool countFileMissing;
  int code;
};

class ImportStopTest : public ImportRoomPackTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ImportStopTest, StopsWithTheRunTimeErrorAndKeepsTheRooms) {
  const StopCase& c = GetParam();
  if (c.countFileMissing) door.dir().Remove("VAK.DAT");
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, c.info));
  io.Type("IIy");
  io.TypeLine("SPRING");
  EXPECT_EQ(RunProgram(session), c.code);
  char report[32];
  std::snprintf(report, sizeof report, "Runtime error %03d at ", c.code);
  EXPECT_NE(ScreenText().find(report), std::string::npos) << ScreenText();
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 30));
  ExpectDoorRoomsIntact(30);
  EXPECT_EQ(door.Read("RMINFO.VAK"), "30\r\n");
  if (!c.countFileMissing) {
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"30", "carried 1", "", "carried 3"}));
  }
  ExpectNoImportLeftovers();
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportStopTest,
                         ::testing::Values(StopCase{"no header", "", false, 2},
                                           StopCase{"header no number", "twelve\r\n", false, 106},
                                           StopCase{"no count file", "12\r\n", true, 2}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.what))
                             if (ch != ' ' && ch != '-') name += ch;
                           return name;
                         });

// What in the door would stop the import half way is found once the pack
// is unpacked and before any room changes: one line names the file and
// the reason, a key, and the pack menu is back with the door as it was.
TEST_F(ImportRoomPackTest, WhatWouldStopTheImportHalfWayIsRefusedFirst) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* line;
  } cases[] = {
      {"a read-only room", [&] { ::chmod((door.path() + "/RM17.VAK").c_str(), 0444); },
       " RM17.VAK is read-only; nothing was changed."},
      {"a read-only count file", [&] { ::chmod((door.path() + "/VAK.DAT").c_str(), 0444); },
       " VAK.DAT is read-only; nothing was changed."},
      {"a folder named as a room", [&] { door.Write("RM31.VAK/inside", "x"); },
       " RM31.VAK is a folder, not a file; nothing was changed."},
      {"a pipe named as a room", [&] { ::mkfifo((door.path() + "/RM32.VAK").c_str(), 0666); },
       " RM32.VAK is not a plain file; nothing was changed."},
      {"a room of the pack in two spellings", [&] { door.Write("rm5.vak", "a second spelling"); },
       " RM5.VAK and rm5.vak are one room spelled twice; nothing was changed."},
  };
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Names before = door.Names();
    c.make();
    EXPECT_EQ(ImportShowingRefusal("SPRING"), c.line);
    EXPECT_EQ(io.KeysLeft(), 0u);
    ExpectDoorRoomsIntact(30);
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"30", "carried 1", "", "carried 3"}));
    EXPECT_EQ(door.Read("RMINFO.VAK"), "30\r\n");
    EXPECT_FALSE(door.Exists(std::string(kImportJournalName)));
    EXPECT_FALSE(door.Exists(std::string(kImportStagingFolder)));
    // The obstacle goes again for the next case.
    ::chmod((door.path() + "/RM17.VAK").c_str(), 0644);
    ::chmod((door.path() + "/VAK.DAT").c_str(), 0644);
    for (const std::string& name : door.Names())
      if (std::find(before.begin(), before.end(), name) == before.end())
        std::filesystem::remove_all(door.path() + "/" + name);
  }
  Import("SPRING");
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 12));
}

// A pack count the browser could open no room by (below 0, above the
// highest room, or past 16 bits, where it would wrap to another number)
// is refused with the door as it was.
TEST_F(ImportRoomPackTest, APackCountOutsideTheRoomNumbersIsRefused) {
  const struct {
    const char* header;
    const char* shown;
  } cases[] = {{"-5", "-5"}, {"-1", "-1"}, {"32768", "32768"}, {"99999", "99999"},
               {"$FFFF", "65535"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    door.Write("PACK/SPRING.PAK", PackOfRooms(12, std::string(c.header) + "\r\n"));
    EXPECT_EQ(ImportShowingRefusal("SPRING"),
              " The pack's room count, " + std::string(c.shown) +
                  ", is outside 0 to 32767; nothing was changed.");
    ExpectNothingChanged();
    EXPECT_EQ(io.KeysLeft(), 0u);
  }
}

// A pack holding one room in two spellings is refused whole before
// anything is unpacked: which would be room 1 is no choice to make.
TEST_F(ImportRoomPackTest, APackHoldingARoomTwiceIsRefused) {
  ZipBytes pack;
  pack.Stored("RMINFO.VAK", "2\r\n").Stored("RM1.VAK", PackRoom(1)).Stored("RM2.VAK", PackRoom(2));
  door.Write("PACK/SPRING.PAK", pack.Stored("rm1.vak", "a second room 1").Build());
  EXPECT_EQ(ImportShowingRefusal("SPRING"),
            " RM1.VAK and rm1.vak are one room spelled twice; nothing was changed.");
  ExpectNothingChanged();
  EXPECT_EQ(io.KeysLeft(), 0u);
}

// Room 5 held in two spellings, neither of them in capitals: whichever the
// listing gives first, a pack with RM5.VAK is refused naming both as they
// are spelled, and both files stay as they were.
TEST_F(ImportRoomPackTest, ARoomHeldInTwoSmallSpellingsIsRefusedWhicheverIsListedFirst) {
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  std::filesystem::remove(door.path() + "/RM5.VAK");
  for (const Names& order : {Names{"rm5.vak", "Rm5.vak"}, Names{"Rm5.vak", "rm5.vak"}}) {
    SCOPED_TRACE(order.front() + " first");
    for (const std::string& name : order) std::filesystem::remove(door.path() + "/" + name);
    for (const std::string& name : order) door.Write(name, "room 5 as " + name);
    EXPECT_EQ(ImportShowingRefusal("SPRING"),
              " Rm5.vak and rm5.vak are one room spelled twice; nothing was changed.");
    for (const std::string& name : order) EXPECT_EQ(door.Read(name), "room 5 as " + name);
    EXPECT_EQ(door.Read("RM1.VAK"), DoorRoom(1));
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"30", "carried 1", "", "carried 3"}));
    EXPECT_FALSE(door.Exists(std::string(kImportJournalName)));
  }
}

// A room that cannot be replaced or removed once the commit record is
// written: the import goes on with the others, tries again, then stops
// naming the file, and the journal lets the next start complete it.
TEST_F(ImportRoomPackTest, ARoomThatCannotBeReplacedStopsTheImportAndTheNextStartCompletesIt) {
  struct Case {
    const char* room;
    const char* words;
  } cases[] = {
      {"RM9.VAK",
       " The room pack import stopped: RM9.VAK cannot be replaced: operation not "
       "permitted."},
      {"RM20.VAK",
       " The room pack import stopped: RM20.VAK cannot be removed: operation not "
       "permitted."},
  };
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    SetUp();
    std::string path = door.path() + "/" + c.room;
    if (!SetImmutable(path, true)) GTEST_SKIP() << "no immutable files here";
    ScriptedIo script("IIy");
    script.TypeLine("SPRING");
    Console stopped(script);
    Session first{stopped, door.dir()};
    int status = RunProgram(first);
    std::string text = test::ScreenText(stopped.screen());
    std::replace(text.begin(), text.end(), '\n', ' ');
    SetImmutable(path, false);
    EXPECT_EQ(status, 5);
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    EXPECT_NE(text.find("Runtime error 005 at "), std::string::npos) << text;
    EXPECT_TRUE(door.Exists(std::string(kImportJournalName)));
    EXPECT_EQ(door.Read("RM1.VAK"), PackRoom(1));  // moved in; never moved back

    ScriptedIo again(" q");
    Console restarted(again);
    Session next{restarted, door.dir()};
    EXPECT_EQ(RunProgram(next), 0);
    EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 12));
    EXPECT_EQ(door.Read("RM9.VAK"), PackRoom(9));
    EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"12", "carried 1", "", "carried 3"}));
    ExpectNoImportLeftovers();
  }
}

// PKUNZIP refuses the pack and says why; the import ends with the
// archiver's failure message and the rooms as they were.
TEST_F(ImportRoomPackTest, APackThatCannotBeUnpackedChangesNothing) {
  struct Case {
    const char* what;
    std::string pack;
  } cases[] = {
      {"not a zip", "PK but no archive at all"},
      {"cut short", PackOfRooms(12, "12\r\n").substr(0, 300)},
      {"a room too large", ZipBytes()
                               .Stored("RMINFO.VAK", "1\r\n")
                               .Stored("RM1.VAK", std::string((1u << 20) + 1, 'x'))
                               .Build()},
      {"overlapping rooms", ZipBytes()
                                .Stored("RMINFO.VAK", "2\r\n")
                                .Stored("RM1.VAK", "one")
                                .AliasOf(1, "RM2.VAK")
                                .Build()},
  };
  for (const Case& c : cases) {
    door.Write("PACK/SPRING.PAK", c.pack);
    std::string shown;
    io.onWait = [&](const Screen& s) {
      for (int row = 8; row <= 25 && shown.empty(); ++row)
        if (test::Row(s, row) == " FILE NOT FOUND OR DOS ERROR!!") shown = test::Row(s, row);
    };
    Import("SPRING", " q");
    EXPECT_EQ(shown, " FILE NOT FOUND OR DOS ERROR!!") << c.what;
    EXPECT_EQ(io.KeysLeft(), 0u) << c.what;
    ExpectNothingChanged();
  }
}

// The archiver's lines are the program's own: a long one wraps at a
// blank, never inside a word.
TEST_F(ImportRoomPackTest, TheDamagedPackMessageBreaksAtABlank) {
  door.Write("PACK/SPRING.PAK", "PK but no archive at all");
  std::vector<std::string> shown;
  io.onWait = [&](const Screen& s) {
    for (int row = 8; row < 25 && shown.empty(); ++row)
      if (test::Row(s, row).starts_with("PKUNZIP: Cannot unpack"))
        shown = {test::Row(s, row), test::Row(s, row + 1)};
  };
  Import("SPRING", " q");
  EXPECT_EQ(shown, (std::vector<std::string>{"PKUNZIP: Cannot unpack PACK\\SPRING.PAK: it is "
                                             "damaged (not a zip archive, or",
                                             "cut short); nothing was unpacked."}));
  ExpectNothingChanged();
}

TEST_F(ImportRoomPackTest, WhatIsNoRoomInAPackIsSkippedAndNamed) {
  std::string printed;
  io.onOutput = [&](const Screen& s) {
    for (int row = 8; row <= 25; ++row)
      if (test::Row(s, row).find("Skipping") != std::string::npos) printed += test::Row(s, row);
  };
  door.Write("PACK/SPRING.PAK", ZipBytes()
                                    .Stored("RMINFO.VAK", "1\r\n")
                                    .Stored("RM1.VAK", PackRoom(1))
                                    .Stored("VAK.DAT", "999\r\n")
                                    .Stored("../RM2.VAK", "escape")
                                    .Build());
  Import("SPRING");
  EXPECT_NE(printed.find("Skipping: VAK.DAT"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Skipping: ../RM2.VAK"), std::string::npos) << printed;
  EXPECT_EQ(RoomFiles(), (Names{"RM1.VAK", "RMINFO.VAK"}));
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"1", "carried 1", "", "carried 3"}));
}

TEST_F(ImportRoomPackTest, AnotherNodeWritingAPageIsAskedAbout) {
  const std::string question =
      " A node is writing a page; renumbering may misdirect it. Continue? [Y/N] :";
  door.WriteLines("NODES.VAK", {"0", "0", "4", "2", "END"});
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  std::string asked;
  io.onWait = [&](const Screen& s) {
    for (int row = 8; row <= 25 && asked.empty(); ++row)
      if (test::Row(s, row) == question) asked = test::Row(s, row);
  };
  Import("SPRING", "nq");
  EXPECT_EQ(asked, question);
  EXPECT_EQ(io.KeysLeft(), 0u);
  ExpectNothingChanged();
  Import("SPRING", "Yq");
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 12));
}

TEST_F(ImportRoomPackTest, OnlyNodeZerosOwnClaimAsksNothing) {
  door.WriteLines("NODES.VAK", {"4", "2", "0", "0", "END"});
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  Import("SPRING");
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 12));
}

// A break while the pack is unpacked takes effect at once; nothing of the
// door has changed by then.
TEST_F(ImportRoomPackTest, ABreakWhileUnpackingLeavesTheRooms) {
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  io.onOutput = [&](const Screen& s) {
    for (int row = 8; row <= 25; ++row)
      if (test::Row(s, row).find("Unpacking PACK") != std::string::npos) io.RequestBreak();
  };
  io.Type("IIy");
  io.TypeLine("SPRING");
  EXPECT_EQ(RunProgram(session), 255);
  ExpectNothingChanged();
}

// Once the pack is unpacked whole, a break waits until the rooms are
// swapped: the import completes, then the program ends.
TEST_F(ImportRoomPackTest, ABreakAfterUnpackingTakesEffectOnceTheRoomsAreSwapped) {
  door.Write("PACK/SPRING.PAK", PackOfRooms(12, "12\r\n"));
  io.onOutput = [&](const Screen& s) {
    for (int row = 8; row <= 25; ++row)
      if (test::Row(s, row) == "Unpacked 13 files.") io.RequestBreak();
  };
  io.Type("IIy");
  io.TypeLine("SPRING");
  io.Type("qq");  // without the break, the program would go on and end with 0
  EXPECT_EQ(RunProgram(session), 255);
  EXPECT_EQ(RoomFiles(), RoomsAndHeader(1, 12));
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"12", "carried 1", "", "carried 3"}));
  ExpectNoImportLeftovers();
}

}  // namespace
}  // namespace vak::test
