// The command line's numbers: decimal whatever the leading zeros, read by
// one rule for every command, and refused in vakedit's own words.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/command_line.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

struct CliRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Takes its arguments by value and puts the door in front, so the cases list only what follows.
// The case that is just "-C" thus becomes a second -C with nothing after it.
CliRun Vakedit(const TempDoor& door, std::vector<std::string> args) {
  args.insert(args.begin(), {"-C", door.path()});
  std::ostringstream out, err;
  CommandLineOutcome outcome = RunCommandLine(args, out, err, false);
  return {outcome.status, out.str(), err.str()};
}

// Twelve rooms in a ring, so that room 8 and room 10 both exist and the
// number read decides which one a command acts on.
class NumberArgumentsTest : public ::testing::Test {
 protected:
  // The remainder closes the ring: room 11 leads to 11 % 12 + 1 = 12, and room 12 to 12 % 12 + 1 =
  // 1. Each room is therefore linked from exactly one other.
  void SetUp() override {
    door.WriteCount(12);
    for (long room = 1; room <= 12; ++room)
      door.WriteRoom(room, "Room " + std::to_string(room), {},
                     {{"On", std::to_string(room % 12 + 1)}});
    // A table that knows node 1, without a claim, but has no node 11; the release test needs both
    // answers.
    door.WriteLines("NODES.VAK", {"0", "0", "0", "0", "END"});
  }
  TempDoor door;
};

TEST_F(NumberArgumentsTest, LeadingZerosAreDecimal) {
  // Read as octal, 010 would be 8. Only room 9 links to room 10, hence "in 1 room" in the message.
  CliRun deleted = Vakedit(door, {"delete", "010"});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "deleted room 10; cleared the links to it in 1 room\n");
  EXPECT_EQ(door.Read("RM10.VAK"), "");
  // Room 8 is the one an octal reading would have deleted, so it must still have its text.
  EXPECT_NE(door.Read("RM8.VAK"), "");

  // A leading plus sign is accepted as well as zeros. The run after it uses 011, octal for 9, and
  // the message must name node 11.
  CliRun released = Vakedit(door, {"nodes", "--release", "+01"});
  EXPECT_EQ(released.status, 0) << released.err;
  EXPECT_EQ(released.out, "node 1 holds no claim\n");
  EXPECT_EQ(Vakedit(door, {"nodes", "--release", "011"}).err,
            "vakedit: NODES.VAK: no node 11 in the table\n");

  // 09 is not a valid octal number, so a reader that guesses the base would stop at the 0. Depth 0
  // keeps the drawing to room 9 alone, without room 8, whose link leads to it.
  CliRun drawn = Vakedit(door, {"map", "--format", "dot", "-o", "-", "--around", "09", "--depth",
                                "0"});
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(drawn.out.find("9  Room 9"), std::string::npos) << drawn.out;
  EXPECT_EQ(drawn.out.find("8  Room 8"), std::string::npos) << drawn.out;
}

TEST_F(NumberArgumentsTest, AnythingElseIsAUsageErrorNamingTheArgument) {
  // The rooms a lax reading would hit: 65544 is 65536 + 8, so it wraps to 8 in 16 bits, and 0x10
  // or $10 read as hexadecimal is 16. The ring has no room 16, so a file appearing there would
  // show too.
  const std::string before = door.Read("RM8.VAK") + door.Read("RM16.VAK");
  const std::pair<std::vector<std::string>, std::string> kCases[] = {
      {{"delete", "abc"},
       "delete: ROOM must be a room number from 1 to 32767, not 'abc' (see vakedit help delete)"},
      {{"delete", "0x10"},
       "delete: ROOM must be a room number from 1 to 32767, not '0x10' (see vakedit help delete)"},
      {{"delete", "$10"},
       "delete: ROOM must be a room number from 1 to 32767, not '$10' (see vakedit help delete)"},
      {{"delete", "65544"},
       "delete: ROOM must be a room number from 1 to 32767, not '65544' (see vakedit help "
       "delete)"},
      {{"delete", "0"},
       "delete: ROOM must be a room number from 1 to 32767, not '0' (see vakedit help delete)"},
      {{"delete", " 8"},
       "delete: ROOM must be a room number from 1 to 32767, not ' 8' (see vakedit help delete)"},
      {{"delete"}, "delete: ROOM is missing (see vakedit help delete)"},
      {{"nodes", "--release", "-1"},
       "nodes: --release must be a node number from 0 to 32767, not '-1' (see vakedit help "
       "nodes)"},
      {{"nodes", "--release"}, "nodes: --release needs a value (see vakedit help nodes)"},
      {{"map", "--around", "8.0"},
       "map: --around must be a room number from 1 to 32767, not '8.0' (see vakedit help map)"},
      {{"map", "--around", "8", "--depth", "two"},
       "map: --depth must be a number from 0 to 32767, not 'two' (see vakedit help map)"},
      {{"map", "--depth", "2"}, "map: --depth goes only with --around (see vakedit help map)"},
      {{"map", "--all", "--around", "1"},
       "map: --all draws every room, so it does not go with --around (see vakedit help map)"},
      // delete takes many rooms: each is held to the rule.
      {{"delete", "8", "9x"},
       "delete: ROOM must be a room number from 1 to 32767, not '9x' (see vakedit help delete)"},
      {{"-C"}, "--door needs a value (see vakedit --help)"},
      {{"nodes", "--release", "1", "--release", "2"},
       "nodes: --release is given more than once (see vakedit help nodes)"},
      {{"check", "--json=x"}, "check: --json takes no value, not 'x' (see vakedit help check)"},
      {{"find", "-l", "--json", "x"},
       "find: --rooms-only does not go with --json (see vakedit help find)"},
  };
  for (const auto& [args, message] : kCases) {
    CliRun run = Vakedit(door, args);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.out, "") << message;
    EXPECT_EQ(run.err, "vakedit: " + message + "\n");
  }
  // Also covers the case "8 9x": room 8 is a good number, yet it must survive because a later
  // argument is bad. The list is checked whole before anything is deleted.
  EXPECT_EQ(door.Read("RM8.VAK") + door.Read("RM16.VAK"), before);
}

// The option columns of the help name an option and its value only: no
// library words for types, ranges or how options exclude one another.
TEST_F(NumberArgumentsTest, HelpColumnsInPlainWords) {
  // Every command the help lists, from its "Commands:" block.
  std::vector<std::string> commands;
  std::istringstream listing(Vakedit(door, {"help"}).out);
  bool inBlock = false;
  // The heading opens the block and an empty line closes it. Inside, a command is the word after
  // two blanks: from "  map  ..." the text from position 2 up to the next blank is "map".
  for (std::string line; std::getline(listing, line);) {
    if (line == "Commands:") inBlock = true;
    else if (line.empty()) inBlock = false;
    else if (inBlock && line.starts_with("  ")) commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  // Without this, a listing that no longer parses would give an empty list, and the loop below
  // would pass having checked nothing.
  EXPECT_GE(commands.size(), 10u);
  // An entry's column is its names and at most one word for its value.
  for (const std::string& command : commands) {
    CliRun help = Vakedit(door, {"help", command});
    EXPECT_EQ(help.status, 0);
    std::istringstream lines(help.out);
    bool inColumns = false;
    for (std::string line; std::getline(lines, line);) {
      if (line == "Positionals:" || line == "Options:") inColumns = true;
      if (line.empty()) inColumns = false;
      // Entries stand exactly two blanks in. Deeper lines carry on the description of the entry
      // above and have no column of their own.
      if (!inColumns || !line.starts_with("  ") || line.starts_with("   ")) continue;
      // The column ends at the first double blank. If there is none, find returns npos and substr
      // takes the rest of the line, so an entry without a description is measured whole.
      const std::string column = line.substr(2, line.find("  ", 2) - 2);
      // One blank separates a name from its value, as in "--depth N"; a type or range added after
      // that would bring a second blank and fail.
      EXPECT_LE(std::count(column.begin(), column.end(), ' '), 1) << command << ": " << line;
    }
  }
}

}  // namespace
}  // namespace vak::test
