// Publishing a site: what the site holds, the folders it may replace and
// those it refuses, and that the old site stays whole until the new one
// is complete.
#include "publish/publish_site.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/doorfs/dos_error.h"
#include "publish/site_folder.h"
#include "tests/support/child_check.h"
#include "tests/support/svg_items.h"
#include "tests/support/temp_door.h"
#include "tests/support/tree_door.h"

namespace vak::test {
namespace {

namespace fs = std::filesystem;

// Rooms 1, 2 and 4 are reached from the entrance, 5 is not, 6 is above the
// count.
void WriteSmallDoor(const TempDoor& door) {
  door.WriteCount(5);
  door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
  door.WriteRoom(1, "The <b>Gate</b>", {"Rain."}, {{"In", "2"}, {"Wait", "0"}}, "Ann");
  door.WriteRoom(2, "The Hall", {}, {{"Down", "4"}, {"Back", "1"}, {"Up", "6"}}, "Bob");
  door.WriteRoom(4, "The Cellar", {}, {}, "Ann");
  door.WriteRoom(5, "Lost", {}, {}, "Cy");
  door.WriteRoom(6, "Stray", {}, {}, "Cy");
}

// Where each of these strings first stands in `text`, npos for none.
std::vector<size_t> Positions(const std::string& text, const std::vector<std::string>& parts) {
  std::vector<size_t> at;
  for (const std::string& part : parts) at.push_back(text.find(part));
  return at;
}

std::string ContentsEntry(int room) {
  std::string number = std::to_string(room);
  return "<a href=\"room" + number + ".html\"><span class=\"number\">" + number + "</span>";
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A set, because a directory is listed in no fixed order. Hidden names are included, so the marker
// file of a site shows up too.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

struct Published {
  PublishResult result;
  std::string diagnostics;
};

// The messages are copied once PublishSite has returned. An exception from it passes through to
// the caller, which the test of a failed publish needs.
Published Publish(const TempDoor& door, const std::string& outdir) {
  std::ostringstream diagnostics;
  Published published{PublishSite(door.dir(), outdir, diagnostics), ""};
  published.diagnostics = diagnostics.str();
  return published;
}

// Each test gets its own door and an empty folder `place` to publish into. Tests compare the whole
// listing of `place`, so anything left beside the site makes them fail.
class PublishSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSmallDoor(door);
    fs::create_directories(place);
  }
  void TearDown() override { fs::remove_all(place); }

  // Must stay declared before `place`, whose initialiser reads the door's path.
  TempDoor door;
  // A sibling of the door, as a site inside the door would be refused: a door at a/b gives
  // a/site-b. The door's own name keeps the folders of different doors apart.
  fs::path place = fs::path(door.path()).parent_path() /
                   ("site-" + fs::path(door.path()).filename().string());
};

TEST_F(PublishSiteTest, SiteHoldsEveryRoomOfTheCountTheContentsAuthorsMapAndStyleSheet) {
  fs::path site = place / "site";
  Published published = Publish(door, site);
  ASSERT_EQ(published.result.refusal, "");
  EXPECT_EQ(published.result.pages, 4u);
  EXPECT_EQ(published.result.authors, 3u);
  EXPECT_EQ(Names(site),
            (std::set<std::string>{".vakedit-site", "authors.html", "index.html", "map.html",
                                   "room1.html", "room2.html", "room4.html", "room5.html",
                                   "style.css"}));
  EXPECT_EQ(Names(place), std::set<std::string>{"site"});

  // Without a door or board name the site goes by the entrance's title.
  std::string index = ReadFile(site / "index.html");
  EXPECT_NE(index.find("<title>The &lt;b&gt;Gate&lt;/b&gt;</title>"), std::string::npos);
  EXPECT_NE(index.find("<h1>The &lt;b&gt;Gate&lt;/b&gt;</h1>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"room1.html\">Start reading</a>"), std::string::npos);
  EXPECT_NE(index.find("4 rooms, written by 3 authors."), std::string::npos);
  EXPECT_NE(index.find("<a href=\"map.html#room1\">"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"authors.html\">"), std::string::npos);
  std::vector<size_t> order = Positions(index, {"<h2>Contents</h2>", ContentsEntry(1), ContentsEntry(2),
                                                ContentsEntry(4), "<h2>Other rooms</h2>",
                                                ContentsEntry(5)});
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.back() != std::string::npos)
      << index;
  EXPECT_NE(index.find(ContentsEntry(1) + " The &lt;b&gt;Gate&lt;/b&gt;</a> by Ann</li>"),
            std::string::npos);
  EXPECT_EQ(index.find("room6.html"), std::string::npos);
  EXPECT_EQ(index.find("<b>"), std::string::npos);

  // Most rooms first, authors of as many in name order.
  std::string authors = ReadFile(site / "authors.html");
  order = Positions(authors, {"<h2>Ann, 2 rooms</h2>", ContentsEntry(1), ContentsEntry(4),
                              "<h2>Bob, 1 room</h2>", ContentsEntry(2), "<h2>Cy, 1 room</h2>",
                              ContentsEntry(5)});
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.back() != std::string::npos)
      << authors;

  std::string mapPage = ReadFile(site / "map.html");
  std::map<std::string, SvgItem> map = SvgItems(mapPage);
  EXPECT_EQ(map["room1"].text, "1  The <b>Gate</b>");
  EXPECT_EQ(map["room2"].link, "room2.html");
  for (const auto& [id, item] : map) {
    if (item.classes.count("room")) {
      EXPECT_EQ(item.link, id + ".html");
    }
  }
  // Room 6 is above the count: callers cannot reach it, and the door shows
  // the entrance for room 2's option "Up" to it.
  EXPECT_EQ(map.count("room6"), 0u);
  size_t up = mapPage.find("<g id=\"option2_3\"");
  EXPECT_EQ(mapPage.find("<title>", up), mapPage.find("<title>room2&#45;&gt;room1</title>", up));
  EXPECT_EQ(map["option2_3"].text, "Up");
  EXPECT_EQ(mapPage.find("<b>"), std::string::npos);
}

// Callers are shown no marks of the sysop's (orphans, rooms above the
// count, pages being written) nor their legend; the sysop's own site keeps
// them.
// The bar of a publish stands at its end only once the site is in place,
// and never runs back; a door of no rooms still has its index and map to
// write after its pages.
TEST_F(PublishSiteTest, ProgressEndsOnlyWithTheSiteInPlace) {
  const fs::path site = place / "site";
  class Watch : public ChangeProgress {
   public:
    explicit Watch(fs::path index) : index_(std::move(index)) {}
    void Step(size_t done, size_t total) override {
      steps.emplace_back(done, total);
      if (done == total) endsInPlace.push_back(fs::exists(index_));
    }
    std::vector<std::pair<size_t, size_t>> steps;
    std::vector<bool> endsInPlace;

   private:
    fs::path index_;
  };
  for (const bool noRooms : {false, true}) {
    fs::remove_all(site);
    if (noRooms) {
      for (const std::string& name : door.Names())
        if (name.starts_with("RM")) fs::remove(door.path() + "/" + name);
      door.WriteCount(0);
    }
    Watch progress(site / "index.html");
    std::ostringstream diagnostics;
    ASSERT_EQ(PublishSite(door.dir(), site, diagnostics, {}, progress).refusal, "") << noRooms;
    ASSERT_FALSE(progress.steps.empty()) << noRooms;
    EXPECT_EQ(progress.endsInPlace, std::vector<bool>{true}) << noRooms;
    EXPECT_EQ(progress.steps.back().first, progress.steps.back().second) << noRooms;
    for (size_t i = 1; i < progress.steps.size(); ++i) {
      EXPECT_LE(progress.steps[i - 1].first, progress.steps[i].first) << noRooms << " at " << i;
      EXPECT_LE(progress.steps[i - 1].second, progress.steps[i].second) << noRooms << " at " << i;
    }
  }
}

TEST_F(PublishSiteTest, SysopMarksOnlyOnTheSysopsSite) {
  door.WriteLines("NODES.VAK", {"0", "0", "0", "0", "2", "1", "END"});
  for (bool sysop : {false, true}) {
    SCOPED_TRACE(sysop ? "for the sysop" : "for callers");
    fs::path site = place / (sysop ? "sysop" : "callers");
    std::ostringstream diagnostics;
    ASSERT_EQ(PublishSite(door.dir(), site, diagnostics, PublishOptions{sysop}).refusal, "");
    std::string mapPage = ReadFile(site / "map.html");
    std::map<std::string, SvgItem> map = SvgItems(mapPage);
    EXPECT_EQ(mapPage.find("id=\"legend\"") != std::string::npos, sysop);
    EXPECT_EQ(map["room5"].classes.count("orphan"), sysop ? 1u : 0u);
    EXPECT_EQ(map["room6"].classes.count("above-count"), sysop ? 1u : 0u);
    EXPECT_EQ(map["room2"].classes.count("writing"), sysop ? 1u : 0u);
    EXPECT_EQ(map["room2"].text.find("writing") != std::string::npos, sysop) << map["room2"].text;
    EXPECT_EQ(ReadFile(site / "room2.html").find("above the count") != std::string::npos, sysop);
  }
}

TEST_F(PublishSiteTest, LargeDoorsMapShowsTheEntrancesNeighbourhoodAndTheContentsEveryRoom) {
  TempDoor large;
  WriteTreeDoor(large, 600);
  fs::path site = place / "large";
  Published published = Publish(large, site);
  ASSERT_EQ(published.result.refusal, "");
  EXPECT_EQ(published.result.pages, 600u);
  std::string mapPage = ReadFile(site / "map.html");
  EXPECT_NE(mapPage.find("The map shows the 255 rooms nearest the entrance; the "
                         "<a href=\"index.html\">contents</a> list all 600."),
            std::string::npos);
  EXPECT_NE(published.diagnostics.find("drawing the 255 rooms within 7 options of room 1"),
            std::string::npos)
      << published.diagnostics;
  // The map command's ways to draw more are no options of publish.
  EXPECT_EQ(published.diagnostics.find("--"), std::string::npos) << published.diagnostics;
  std::map<std::string, SvgItem> map = SvgItems(mapPage);
  EXPECT_TRUE(map.count("room255"));
  EXPECT_FALSE(map.count("room256"));
  EXPECT_EQ(map["beyond256"].link, "room256.html");
  std::string index = ReadFile(site / "index.html");
  for (int room : {1, 255, 256, 600}) EXPECT_NE(index.find(ContentsEntry(room)), std::string::npos);
}

TEST_F(PublishSiteTest, PreviousSiteIsReplacedWhole) {
  fs::path site = place / "site";
  ASSERT_EQ(Publish(door, site).result.refusal, "");
  // A file that no publish writes: it disappears only if the folder is replaced and not merely
  // written over.
  std::ofstream(site / "old.html") << "left from before";
  door.WriteRoom(2, "The New Hall", {}, {}, "Bob");
  ASSERT_EQ(Publish(door, site).result.refusal, "");
  EXPECT_FALSE(fs::exists(site / "old.html"));
  EXPECT_NE(ReadFile(site / "room2.html").find("The New Hall"), std::string::npos);
  EXPECT_EQ(Names(place), std::set<std::string>{"site"});
}

// A web folder is often on a share (NFS, a FUSE or SMB mount) that offers
// neither the kernel's no-replace rename nor its exchange of two names:
// the first site and every later one must still go in whole, the old one
// removed and nothing left beside them.
TEST_F(PublishSiteTest, EachPublishReplacesTheSiteOnSharesWithoutAtomicRenames) {
  // One kind of share, described by the calls it refuses. The no-replace and exchange renames fail
  // on both; hard links fail only where linkError is set.
  struct Share {
    const char* what;
    int linkError;  // 0 where hard links work
  };
  const Share kShares[] = {{"NFS", 0}, {"SMB without Unix extensions", EOPNOTSUPP}};
  for (const Share& share : kShares) {
    SCOPED_TRACE(share.what);
    fs::path site = place / share.what;
    // The refusals are set inside a child, so the test's own process and the next share start
    // without them. Failed EXPECTs in a child would not reach this process, so the findings are
    // gathered and returned as text, empty when all held.
    std::string report = RunInChild([&]() -> std::string {
      // EINVAL is what renameat2 returns when a file system does not support the flags it was
      // given.
      std::string reason = RefuseSystemCall(SYS_renameat2, EINVAL);
      if (reason.empty() && share.linkError) reason = RefuseSystemCall(SYS_linkat, share.linkError);
      if (!reason.empty()) return kSkipPrefix + ("cannot refuse system calls: " + reason);
      ChildExpectations expect;
      expect.Expect(Publish(door, site).result.refusal.empty(), "the first publish failed");
      std::ofstream(site / "old.html") << "left from before";
      door.WriteRoom(2, "The New Hall", {}, {}, "Bob");
      Published again = Publish(door, site);
      expect.Expect(again.result.refusal.empty(), "the second publish failed: " + again.result.refusal);
      expect.Expect(!fs::exists(site / "old.html"), "the old site was not replaced");
      expect.Expect(ReadFile(site / "room2.html").find("The New Hall") != std::string::npos,
                    "the new site is not in place");
      return expect.Report();
    });
    // Where the system calls cannot be refused there is nothing to test. The prefix at position 0
    // tells that apart from a failure, and GTEST_SKIP leaves the whole test, not just this round.
    if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
  }
  EXPECT_EQ(Names(place), (std::set<std::string>{"NFS", "SMB without Unix extensions"}));
}

TEST_F(PublishSiteTest, RefusesEveryFolderThatIsNotAPublishedSite) {
  fs::create_directories(place / "mine");
  std::ofstream(place / "mine" / "notes.txt") << "the sysop's";
  std::ofstream(place / "file") << "a file";
  // Exists beforehand, so that the table tries both an existing folder in the door and a new one,
  // SITE.
  fs::create_directories(fs::path(door.path()) / "WWW");
  struct Case {
    const char* name;
    std::string outdir;
    const char* refusal;
  };
  const Case kCases[] = {
      {"a folder of other files", (place / "mine").string(), "is not a site vakedit published"},
      {"a file", (place / "file").string(), "is not a site vakedit published"},
      {"the door", door.path(), "is the door directory or inside it"},
      {"the door by another path", door.path() + "/.", "is the door directory or inside it"},
      {"a folder in the door", door.path() + "/WWW", "is the door directory or inside it"},
      {"a new folder in the door", door.path() + "/SITE", "is the door directory or inside it"},
      {"the door's parent", fs::path(door.path()).parent_path().string(), "holds the door directory"},
  };
  // Taken before the refusals, to show that none of them created or removed anything in the door.
  std::vector<std::string> doorFiles = door.Names();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Published published = Publish(door, c.outdir);
    // Only the telling part of the message is compared, as it may hold more, such as the folder's
    // name.
    EXPECT_NE(published.result.refusal.find(c.refusal), std::string::npos) << published.result.refusal;
  }
  EXPECT_EQ(ReadFile(place / "mine" / "notes.txt"), "the sysop's");
  EXPECT_EQ(ReadFile(place / "file"), "a file");
  EXPECT_EQ(door.Names(), doorFiles);
  EXPECT_EQ(Names(place), (std::set<std::string>{"file", "mine"}));
}

// Enough rooms for the pages to be made on every thread: gaps, rooms above
// the count, options to missing and unwritten rooms, many authors.
void WriteLargeDoor(const TempDoor& door) {
  constexpr int kRooms = 1200;
  door.WriteCount(kRooms - 10);
  door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
  for (int room = 1; room <= kRooms; ++room) {
    if (room % 17 == 0) continue;
    std::string n = std::to_string(room);
    door.WriteRoom(room, "Room `" + std::to_string(room % 10) + n, {"Text of " + n + "."},
                   {{"On", std::to_string(room + 1)}, {"Far", std::to_string(room * 7 % 1500)},
                    {"Later", "0"}},
                   "Author " + std::to_string(room % 41));
  }
}

std::map<std::string, std::string> SiteFiles(const fs::path& site) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(site))
    files[entry.path().filename()] = ReadFile(entry.path());
  return files;
}

TEST_F(PublishSiteTest, PagesMadeAtOnceAreThoseMadeOneAtATimeInRoomOrder) {
  TempDoor large;
  WriteLargeDoor(large);
  // Each made in a child of this process, so that both start from the
  // same state of Graphviz: its layouts differ from one to the next in
  // one process.
  std::map<std::string, std::string> sites[2];
  for (bool oneAtATime : {true, false}) {
    fs::path site = place / (oneAtATime ? "in-order" : "at-once");
    EXPECT_EQ(RunInChild([&] {
                std::ostringstream diagnostics;
                PublishOptions options;
                options.oneAtATime = oneAtATime;
                size_t pages = PublishSite(large.dir(), site, diagnostics, options).pages;
                return pages == 1190 - 1190 / 17 ? "" : std::to_string(pages) + " pages";
              }),
              "");
    sites[oneAtATime] = SiteFiles(site);
  }
  ASSERT_EQ(sites[0].size(), sites[1].size());
  for (const auto& [name, bytes] : sites[1]) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sites[0].count(name));
    EXPECT_TRUE(sites[0][name] == bytes);  // the pages are long: no dump of both
  }

  // A room that cannot be read among them fails the publish as in order,
  // and the previous site stays.
  fs::path site = place / "at-once";
  std::string before = ReadFile(site / "room1.html");
  fs::remove(fs::path(large.path()) / "RM700.VAK");
  fs::create_directory(fs::path(large.path()) / "RM700.VAK");
  std::ostringstream diagnostics;
  EXPECT_THROW(PublishSite(large.dir(), site, diagnostics), RunTimeError);
  EXPECT_EQ(ReadFile(site / "room1.html"), before);
  EXPECT_EQ(Names(place), (std::set<std::string>{"at-once", "in-order"}));
}

TEST_F(PublishSiteTest, FailedPublishLeavesThePreviousSiteAndNoFolderBehind) {
  fs::path site = place / "site";
  ASSERT_EQ(Publish(door, site).result.refusal, "");
  std::string before = ReadFile(site / "room1.html");
  // A room that cannot be read: its name is a folder's.
  fs::create_directories(fs::path(door.path()) / "RM3.VAK");
  // Room 3 is within the count of 4, so publishing reaches it. A missing room is merely left out,
  // but one that exists and cannot be read must end the publish with an exception, not a refusal.
  EXPECT_THROW(Publish(door, site), RunTimeError);
  EXPECT_EQ(ReadFile(site / "room1.html"), before);
  EXPECT_EQ(Names(place), std::set<std::string>{"site"});
}

}  // namespace
}  // namespace vak::test
