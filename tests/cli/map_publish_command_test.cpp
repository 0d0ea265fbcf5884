// `vakedit map` and `vakedit publish` through the command line: where the
// map goes, what is refused and with which status, what a run prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "tests/support/svg_items.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

namespace fs = std::filesystem;

// What one run leaves behind: its exit status and the whole text of both streams, kept apart so a
// test can tell output from complaint.
struct CliRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs the command line inside the test process, with string streams for both outputs. Every run
// here must end as a plain command, so an outcome marked interactive fails the test even when its
// status looks right.
CliRun Vakedit(std::vector<std::string> args) {
  std::ostringstream out, err;
  CommandLineOutcome outcome = RunCommandLine(args, out, err, false);
  EXPECT_FALSE(outcome.interactive);
  return {outcome.status, out.str(), err.str()};
}

// Runs in a folder of its own beside the door, and back where it was after.
class InFolder {
 public:
  // The old directory is read in the initializer, before the move, or there would be nothing to go
  // back to. A folder that already exists is accepted.
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::create_directories(folder);
    fs::current_path(folder);
  }
  // Runs when the test body ends, which is before TearDown, so the process has left the work
  // folder by the time it is removed.
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class MapPublishCommandTest : public ::testing::Test {
 protected:
  // Two rooms that link to each other, the least that gives a map an edge and a site more than one
  // page.
  void SetUp() override {
    door.WriteCount(2);
    door.WriteRoom(1, "The Gate", {}, {{"In", "2"}});
    door.WriteRoom(2, "The Hall", {}, {{"Out", "1"}});
  }
  // Removing a folder that was never made is no error, so tests that do not use the work folder
  // need no care.
  void TearDown() override { fs::remove_all(work); }

  TempDoor door;
  // Must stay declared after door, whose path it reads. A door at /tmp/x gives /tmp/work-x:
  // outside the door, and different for each door name.
  fs::path work = fs::path(door.path()).parent_path() /
                  ("work-" + fs::path(door.path()).filename().string());
};

TEST_F(MapPublishCommandTest, MapGoesWhereItIsToldAndNeverIntoTheDoorUnasked) {
  InFolder here(work);
  CliRun standard = Vakedit({"-C", door.path(), "map", "-o", "-"});
  EXPECT_EQ(standard.status, 0);
  std::map<std::string, SvgItem> items = SvgItems(standard.out);
  EXPECT_EQ(items["room2"].text, "2  The Hall");

  struct Case {
    std::vector<std::string> args;
    const char* file;
  };
  const Case kCases[] = {
      {{"map"}, "MAP.SVG"},
      {{"map", "--format", "png"}, "MAP.PNG"},
      {{"map", "--format", "dot"}, "MAP.DOT"},
      {{"map", "-o", "drawn.svg", "--around", "2", "--depth", "1"}, "drawn.svg"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args{"-C", door.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliRun run = Vakedit(args);
    EXPECT_EQ(run.status, 0) << c.file << run.err;
    // The relative names resolve against the work folder, since InFolder made it current. A
    // missing file makes file_size throw, which fails the test too.
    EXPECT_GT(fs::file_size(work / c.file), 100u) << c.file;
  }

  std::vector<std::string> doorFiles = door.Names();
  // Only the working directory names the door now, as the next run has no -C. InFolder still
  // returns to the directory it saved at the start.
  fs::current_path(door.path());
  CliRun inDoor = Vakedit({"map"});
  EXPECT_EQ(inDoor.status, 1);
  EXPECT_EQ(inDoor.err,
            "vakedit: the current directory is the door: name the map's file with -o FILE (or -o "
            "- for standard output)\n");
  EXPECT_EQ(door.Names(), doorFiles);
}

// The file's extension, in any case, sets the format, so that map.png is a
// picture; --format serves a name without one and standard output.
TEST_F(MapPublishCommandTest, MapFormatFollowsTheFileExtension) {
  InFolder here(work);
  // Each case gives -o first, so output[1] is the file name below. In "\x89PNG" the hex escape
  // ends at 89 because P is no hex digit; these are the first four bytes of any PNG file.
  const std::pair<std::vector<std::string>, std::string_view> kCases[] = {
      {{"-o", "map.png"}, "\x89PNG"},
      {{"-o", "Map.PnG"}, "\x89PNG"},
      {{"-o", "map.DOT"}, "digraph"},
      {{"-o", "map.svg", "--format", "svg"}, "<?xml"},
      {{"-o", "map.Png", "--format", "png"}, "\x89PNG"},
      {{"-o", "drawing", "--format", "dot"}, "digraph"},
      {{"-o", "plain"}, "<?xml"},
  };
  for (const auto& [output, start] : kCases) {
    std::vector<std::string> args{"-C", door.path(), "map"};
    args.insert(args.end(), output.begin(), output.end());
    CliRun run = Vakedit(args);
    EXPECT_EQ(run.status, 0) << output[1] << run.err;
    std::ifstream file(work / output[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes.starts_with(start)) << output[1] << ": " << bytes.substr(0, 20);
  }
  CliRun standard = Vakedit({"-C", door.path(), "map", "-o", "-", "--format", "dot"});
  EXPECT_TRUE(standard.out.starts_with("digraph")) << standard.out.substr(0, 20);
}

TEST_F(MapPublishCommandTest, MapAroundAMissingRoomIsRefused) {
  CliRun run = Vakedit({"-C", door.path(), "map", "-o", "-", "--around", "9"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "vakedit: room 9 does not exist, so there is nothing around it to draw\n");
}

TEST_F(MapPublishCommandTest, MapUsageErrors) {
  InFolder here(work);
  // Each message is only the middle of the error line; the loop adds the command's name before it
  // and the pointer to the help after it.
  const std::pair<std::vector<std::string>, std::string> kCases[] = {
      {{"--format", "gif"}, "--format must be svg, png or dot, not 'gif'"},
      {{"-o", "map.jpg"}, "the map's file must end in .svg, .png or .dot, not 'map.jpg'"},
      {{"-o", "map.png", "--format", "svg"}, "--format svg does not agree with 'map.png'"},
      {{"-o", "map.SVG", "--format", "dot"}, "--format dot does not agree with 'map.SVG'"},
      {{"--around", "0"}, "--around must be a room number from 1 to 32767, not '0'"},
  };
  for (const auto& [args, message] : kCases) {
    std::vector<std::string> full{"-C", door.path(), "map"};
    full.insert(full.end(), args.begin(), args.end());
    CliRun run = Vakedit(full);
    // Status 2 marks a wrong command line, against 1 for a well-formed request that is refused,
    // such as a map around a missing room.
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.err, "vakedit: map: " + message + " (see vakedit help map)\n");
  }
  // InFolder made this folder, so the check has something to look at: no refused command left a
  // file in it.
  EXPECT_TRUE(fs::is_empty(work));
}

TEST_F(MapPublishCommandTest, PublishMakesTheSiteAndRefusesOtherFolders) {
  fs::path site = work / "site";
  // Only the parent is made here; the site folder itself is left for publish to create.
  fs::create_directories(work);
  CliRun first = Vakedit({"-C", door.path(), "publish", site.string()});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "published 2 rooms to " + site.string() + "\n");
  EXPECT_TRUE(fs::exists(site / "room2.html"));
  // Opens the page afresh at each call, so the same check serves before and after the second
  // publish.
  auto hasLegend = [&site] {
    std::ifstream in(site / "map.html");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("id=\"legend\"") != std::string::npos;
  };
  EXPECT_FALSE(hasLegend());  // a site for callers
  // Publishing again into a folder that publish made is allowed, while the folder "mine" below,
  // made by hand, is refused even though it is empty.
  EXPECT_EQ(Vakedit({"-C", door.path(), "publish", "--sysop", site.string()}).status, 0);
  EXPECT_TRUE(hasLegend());

  fs::create_directories(work / "mine");
  CliRun refused = Vakedit({"-C", door.path(), "publish", (work / "mine").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("is not a site vakedit published"), std::string::npos);
  CliRun inDoor = Vakedit({"-C", door.path(), "publish", door.path() + "/SITE"});
  EXPECT_EQ(inDoor.status, 1);
  EXPECT_FALSE(fs::exists(fs::path(door.path()) / "SITE"));
  EXPECT_EQ(Vakedit({"-C", door.path(), "publish"}).status, 2);
}

}  // namespace
}  // namespace vak::test
