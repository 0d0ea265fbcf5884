// Command lines run through the built-in command interpreter: DEL and MOVE
// with DOS wildcards and names in any case, "> nul", and the names under
// which the interpreter is found.
#include "screens/run_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

// The C++ escape stands for a single backslash, so the path names the interpreter in the root
// folder.
constexpr const char* kInterpreter = "\\COMMAND.COM";

// The number these tests check is whether the interpreter started, not how the command fared: a
// DEL that finds nothing and an unknown command both give 0. The effects are therefore read from
// the door's files and from the screen.
class RunCommandTest : public ConsoleTest {
 protected:
  int Run(std::string_view commandLine) { return RunCommand(session, kInterpreter, commandLine); }
};

TEST_F(RunCommandTest, DelTakesWildcardsAndNamesInAnyCase) {
  door.Write("rm1.VAK", "");
  door.Write("Rm2.vak", "");
  door.Write("RM10.VAK", "");
  door.Write("VAK.DAT", "");
  door.Write("WORK0.VAK", "");
  EXPECT_EQ(Run("/C del rm*.vak"), 0);
  EXPECT_EQ(door.Names(), (Names{"VAK.DAT", "WORK0.VAK"}));
  EXPECT_EQ(Run("/C DEL work0.Vak > nul"), 0);
  EXPECT_EQ(door.Names(), Names{"VAK.DAT"});
  EXPECT_EQ(ScreenText(), "");
}

// Both parts of the path match in any case. pack_note.pak would fit a loose match on "pack" and
// the extension, but it lies outside the folder and must stay.
TEST_F(RunCommandTest, DelInAFolder) {
  door.Write("Pack/Old.Pak", "");
  door.Write("pack_note.pak", "");
  EXPECT_EQ(Run("/C del PACK\\*.PAK"), 0);
  EXPECT_EQ(door.Names("Pack"), Names{});
  EXPECT_EQ(door.Names(), (Names{"Pack", "pack_note.pak"}));
}

// One name, no wildcard: the one file of that name in any case, in a
// folder too; a folder of that name is no file to delete.
TEST_F(RunCommandTest, DelOfOneNameTakesThatFileOnly) {
  door.Write("Rm12.vak", "");
  door.Write("RM120.VAK", "");
  door.Write("Pack/Rm3.Vak", "");
  // Writing a file beneath it makes RM7.VAK a folder, the one entry that the last DEL must refuse.
  door.Write("RM7.VAK/inside", "");
  EXPECT_EQ(Run("/C DEL RM12.VAK"), 0);
  EXPECT_EQ(Run("/C DEL pack\\rm3.vak"), 0);
  EXPECT_EQ(door.Names(), (Names{"Pack", "RM120.VAK", "RM7.VAK"}));
  EXPECT_EQ(door.Names("Pack"), Names{});
  EXPECT_EQ(ScreenText(), "");
  EXPECT_EQ(Run("/C DEL RM7.VAK"), 0);
  EXPECT_EQ(Row(1), "File not found");
}

TEST_F(RunCommandTest, DelLeavesAReadOnlyFileAndGoesOn) {
  door.Write("RM1.VAK", "kept");
  door.Write("RM2.VAK", "");
  door.Write("RM3.VAK", "");
  // POSIX lets a file be unlinked whatever its own mode if its folder is writable, so the refusal
  // has to come from a check of the file's mode.
  ASSERT_EQ(::chmod((door.path() + "/RM2.VAK").c_str(), 0444), 0);
  EXPECT_EQ(Run("/C del RM?.VAK"), 0);
  EXPECT_EQ(door.Names(), Names{"RM2.VAK"});
  EXPECT_NE(ScreenText().find("Access denied"), std::string::npos) << ScreenText();
}

TEST_F(RunCommandTest, DelWithNothingToDeleteSaysSoUnlessDiscarded) {
  EXPECT_EQ(Run("/C del RM*.VAK > nul"), 0);
  EXPECT_EQ(ScreenText(), "");
  EXPECT_EQ(Run("/C del RM*.VAK"), 0);
  EXPECT_EQ(Row(1), "File not found");
}

TEST_F(RunCommandTest, OutputGoesToTheScreenAtTheCursor) {
  // Column 1, row 20. The prompt leaves the cursor in column 3, so the message continues on that
  // row and ends with a move to the start of row 21.
  console.PlaceCursor(1, 20);
  console.WriteText("> ");
  Run("/C frobnicate");
  EXPECT_EQ(Row(20), "> Bad command or file name");
  EXPECT_EQ(screen().CursorRow(), 21);
  EXPECT_EQ(screen().CursorColumn(), 1);
}

// Two of the three packs have a namesake in the target that differs only in case. A case-sensitive
// file system would see no clash there, so the names must be compared without regard to case.
TEST_F(RunCommandTest, MoveReplacesNothingInTheTargetFolder) {
  door.Write("spring.pak", "new spring");
  door.Write("AUTUMN.PAK", "autumn");
  door.Write("Winter.Pak", "new winter");
  door.Write("RM1.VAK", "room");
  door.Write("pack/SPRING.PAK", "old spring");
  door.Write("pack/winter.pak", "old winter");
  EXPECT_EQ(Run("/C move *.pak pack > nul"), 0);
  EXPECT_EQ(ScreenText(), "");
  // The one that was not yet there moved; the others stay where they were.
  EXPECT_EQ(door.Names(), (Names{"RM1.VAK", "Winter.Pak", "pack", "spring.pak"}));
  EXPECT_EQ(door.Names("pack"), (Names{"AUTUMN.PAK", "SPRING.PAK", "winter.pak"}));
  EXPECT_EQ(door.Read("pack/SPRING.PAK"), "old spring");
  EXPECT_EQ(door.Read("pack/winter.pak"), "old winter");
  EXPECT_EQ(door.Read("pack/AUTUMN.PAK"), "autumn");
}

TEST_F(RunCommandTest, MoveIntoAFolderSpelledInAnotherCase) {
  door.Write("a.pak", "a");
  door.Write("Pack/keep", "");
  EXPECT_EQ(Run("/C move *.PAK PACK > nul"), 0);
  // The moved file takes its name in capitals, while the existing folder and the file already in
  // it keep their spelling.
  EXPECT_EQ(door.Names("Pack"), (Names{"A.PAK", "keep"}));
}

TEST_F(RunCommandTest, MoveIntoAMissingFolderMovesNothing) {
  door.Write("a.pak", "a");
  EXPECT_EQ(Run("/C move *.pak pack"), 0);
  // The missing target must not be taken as a new name for the file, which would leave "pack" here
  // instead.
  EXPECT_EQ(door.Names(), Names{"a.pak"});
  EXPECT_NE(ScreenText(), "");
}

TEST_F(RunCommandTest, TheCommandTailIsCutAt126) {
  door.Write("RM1.VAK", "");
  door.Write("RM2.VAK", "");
  std::string line = "/C del RM1.VAK";
  // The command has 14 characters, so 112 blanks fill it to 126 and RM2.VAK would begin at
  // character 127.
  line += std::string(126 - line.size(), ' ');
  ASSERT_EQ(line.size(), 126u);
  EXPECT_EQ(Run(line + "RM2.VAK"), 0);  // RM2.VAK lies beyond the cut
  EXPECT_EQ(door.Names(), Names{"RM2.VAK"});

  std::string shown = "/C frobnicate";
  shown += std::string(126 - shown.size(), ' ');
  Run(shown + " > nul");  // the redirection is cut off, so the message shows
  EXPECT_NE(ScreenText().find("Bad command or file name"), std::string::npos);
}

TEST_F(RunCommandTest, UnknownCommandIsReportedAndStillStarts) {
  EXPECT_EQ(Run("/C format c:"), 0);
  EXPECT_EQ(Row(1), "Bad command or file name");
  EXPECT_EQ(Run("/C echo hello > nul"), 0);
  // Row 2 is where a second message would appear, since the first one took row 1.
  EXPECT_EQ(Row(2), "");
}

TEST_F(RunCommandTest, EverySpellingOfTheRootInterpreter) {
  for (const char* interpreter :
       {"\\COMMAND.COM", "\\COMMAND.COM ", "/COMMAND.COM ", "/command.com", "\\Command.Com  "}) {
    // Each round deletes the file, so it is written anew for the next spelling.
    door.Write("RM1.VAK", "");
    EXPECT_EQ(RunCommand(session, interpreter, "/C del RM1.VAK"), 0) << interpreter;
    EXPECT_EQ(door.Names(), Names{}) << interpreter;
  }
}

TEST_F(RunCommandTest, AnotherInterpreterIsNotFound) {
  door.Write("RM1.VAK", "");
  for (const char* interpreter : {"COMMAND.COM", "\\DOS\\COMMAND.COM", "\\COMMAND.EXE",
                                  "\\4DOS.COM", "", "/bin/sh", "\\COMMAND.COM\\"}) {
    // 2 is the DOS code for a file not found. Even /bin/sh, a usual path on the host, is refused,
    // and nothing is printed, so reporting it is left to the caller.
    EXPECT_EQ(RunCommand(session, interpreter, "/C del RM1.VAK"), 2) << interpreter;
  }
  EXPECT_EQ(door.Names(), Names{"RM1.VAK"});
  EXPECT_EQ(ScreenText(), "");
}

// A host shell would split the line at the semicolon and run touch, or expand the substitution.
// HACKED would then appear; what becomes of RM1.VAK is left open.
TEST_F(RunCommandTest, TypedTextNeverBecomesAShellCommand) {
  door.Write("RM1.VAK", "");
  EXPECT_EQ(Run("/C del RM1.VAK; touch HACKED && rm -rf ."), 0);
  EXPECT_EQ(Run("/C $(touch HACKED)"), 0);
  EXPECT_FALSE(door.Exists("HACKED"));
}

}  // namespace
}  // namespace vak::test
