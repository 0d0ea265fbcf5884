// Deletion and compaction called as changes of the door alone, as the
// command line calls them: the progress they report, and the answers they
// take as arguments instead of keys.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "changes/compact_change.h"
#include "changes/delete_change.h"
#include "changes/export_change.h"
#include "changes/import_change.h"
#include "changes/import_journal.h"
#include "changes/link_repair.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

class Recorder : public ChangeProgress {
 public:
  void Step(size_t done, size_t total) override { steps.emplace_back(done, total); }
  void Gap() override { ++gaps; }
  std::vector<std::pair<size_t, size_t>> steps;
  int gaps = 0;
};

class RoomChangesTest : public MaintenanceTest {
 protected:
  // Room 1, then 3 to 40.
  static std::vector<long> ManyRooms() {
    std::vector<long> rooms{1};
    for (long room = 3; room <= 40; ++room) rooms.push_back(room);
    return rooms;
  }
  void Rooms(const std::vector<long>& numbers, long count) {
    door.WriteCount(count, 1, 2, 3);
    for (long room : numbers) Room(room, {"1", "2", "4"});
  }
};

// The bar of the command line counts the whole change, the rooms read and
// then the journal's steps, up to its total, and ends there: once every
// room is read, the steps are still to come. The screens mark each number
// passed over.
TEST_F(RoomChangesTest, ProgressCountsTheRoomsAndTheJournalsSteps) {
  enum class Change { kCompact, kDelete, kRepair };
  struct Case {
    Change change;  // delete: room 2; repair: room 7's link to the missing room 5
    int gaps;
  } cases[] = {{Change::kCompact, 3}, {Change::kDelete, 0}, {Change::kRepair, 0}};
  for (const Case& c : cases) {
    const int kind = static_cast<int>(c.change);
    Rooms({1, 2, 4, 7}, 7);
    Recorder progress;
    bool done = false;
    switch (c.change) {
      case Change::kCompact:
        done = CompactRoomsChange(door.dir(), true, progress).outcome.done();
        break;
      case Change::kDelete:
        done = DeleteRoomChange(door.dir(), {.rooms = {2}, .remove = {}}, progress).outcome.done();
        break;
      case Change::kRepair:
        Room(7, {"5"});
        done = !ApplyRepair(door.dir(), PlanRepair(door.dir(), progress), progress).refusal;
        break;
    }
    ASSERT_TRUE(done) << kind;
    ASSERT_FALSE(progress.steps.empty());
    const auto [last, total] = progress.steps.back();
    EXPECT_EQ(last, total) << kind;
    EXPECT_GT(total, size_t{7}) << kind;  // the journal's steps beyond the seven numbers
    const bool stepsAfterReading =
        std::any_of(progress.steps.begin(), progress.steps.end(),
                    [](const auto& step) { return step.first == 7 && step.second > 7; });
    EXPECT_TRUE(stepsAfterReading) << kind;
    for (size_t i = 1; i < progress.steps.size(); ++i)
      EXPECT_LE(progress.steps[i - 1].first, progress.steps[i].first) << kind;
    EXPECT_EQ(progress.gaps, c.gaps) << kind;
  }
}

// A bar of a whole job: it stands at its end only once the work is in
// place (the journal applied, the claims released, the pack written), and
// never runs back, neither its count nor its total. A deletion with
// compaction is one job of two changes, a dry repair reads the rooms only.
TEST_F(RoomChangesTest, ProgressEndsOnlyWithTheWholeJob) {
  struct Case {
    const char* job;
    std::vector<long> rooms;  // each linking to 1, 2 and 4
    long count;
    std::function<bool(ChangeProgress&)> run;
    std::function<bool()> inPlace;
    // The units of work on the disk at a report, where the count may run
    // ahead of them; none where it cannot.
    std::function<size_t()> workDone = {};
  };
  auto count = [this](const std::string& expected) {
    return [this, expected] { return door.Read("VAK.DAT").starts_with(expected); };
  };
  auto gone = [this](const std::string& room) {
    return [this, room] { return !door.Exists(room); };
  };
  auto linkCleared = [this] { return Links("RM7.VAK").back() == "0"; };
  auto released = [this] { return door.Read("NODES.VAK").find('9') == std::string::npos; };
  auto compact = [this](ChangeProgress& progress) {
    return CompactRoomsChange(door.dir(), true, progress).outcome.done();
  };
  auto repair = [this](ChangeProgress& progress) {
    return !ApplyRepair(door.dir(), PlanRepair(door.dir(), progress, RepairCount::kWholeRepair),
                        progress)
                .refusal;
  };
  const auto quiet = [](std::string_view) {};
  // An import cut short past its commit record, room 1 in place already
  // and these files of the pack still staged.
  auto cutShort = [this](const std::vector<std::string>& staged) {
    std::vector<std::string> rooms{"RM1.VAK"};
    for (const std::string& name : staged) {
      door.Write("~VAKIMP.NEW/" + name, name == "RMINFO.VAK" ? "2\r\n" : door.Read(name));
      rooms.push_back(name);
    }
    WriteImportJournal(door.dir(), ImportJournal{ImportPhase::kCommit, "2", {"1", "2", "3"}, rooms});
  };
  auto leaveImportCutShort = [cutShort] { cutShort({"RM2.VAK", "RMINFO.VAK"}); };
  // The rooms packed, then a room and a count the pack does not hold.
  auto import = [this, quiet, leaveImportCutShort](bool cutShortFirst) {
    return [this, quiet, cutShortFirst, leaveImportCutShort](ChangeProgress& progress) {
      if (!ExportRoomsChange(door.dir(), "SPRING", quiet).outcome.done()) return false;
      Room(9, {"1"});
      door.WriteCount(9, 1, 2, 3);
      if (cutShortFirst) leaveImportCutShort();
      return ImportRoomsChange(door.dir(), "SPRING", true, quiet, progress).outcome.done();
    };
  };
  // The count file written, the rooms the pack lacks gone, the staging
  // folder and the journal removed.
  auto imported = [this](const std::string& roomCount, const std::string& roomLacked) {
    return [this, roomCount, roomLacked] {
      return door.Read("VAK.DAT").starts_with(roomCount + "\r\n") && !door.Exists(roomLacked) &&
             !door.Exists("~VAKIMP.NEW") && !door.Exists("~VAKIMP.JNL");
    };
  };
  auto filesIn = [this](const std::string& folder) {
    auto entries = std::filesystem::directory_iterator(door.path() + "/" + folder);
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
  };
  // The import's work on the disk: the files PKUNZIP has written whole in
  // its temporary folder (~VAKnnnnnnnn.TMP), then once they are staged the
  // pack's files and the rooms moved out of the staging folder.
  auto importWork = [this, filesIn](size_t packFiles) {
    return [this, filesIn, packFiles]() -> size_t {
      if (door.Exists("~VAKIMP.NEW")) return 2 * packFiles - filesIn("~VAKIMP.NEW");
      for (const std::string& name : door.Names())
        if (name.starts_with("~VAK") && name.ends_with(".TMP") &&
            std::filesystem::is_directory(door.path() + "/" + name))
          return filesIn(name);
      return SIZE_MAX;
    };
  };
  const Case cases[] = {
      {"compact", {1, 2, 4, 7}, 7, compact, count("4\r\n")},
      {"compact, nothing to move",
       {1, 2, 3, 4, 5, 6, 7},
       7,
       compact,
       [this] { return !door.Exists("~VAKJRNL"); }},
      // Renamed side by side, many rooms are heard of out of order.
      {"compact many rooms", ManyRooms(), 40, compact, count("39\r\n")},
      {"delete a room no link leads to",
       {1, 2, 4, 7},
       7,
       [this](ChangeProgress& progress) {
         return DeleteRoomChange(door.dir(), {.rooms = {7}, .remove = {}}, progress).outcome.done();
       },
       gone("RM7.VAK")},
      {"delete and compact",
       {1, 2, 4, 7},
       7,
       [this](ChangeProgress& progress) {
         return DeleteRoomChange(
                    door.dir(),
                    {.rooms = {2}, .compact = true, .renumberingConfirmed = true, .remove = {}},
                    progress)
             .compaction->outcome.done();
       },
       count("3\r\n")},
      {"repair a link and a claim",
       {1, 2, 4, 6, 7},
       7,
       repair,
       [&] { return linkCleared() && released(); }},
      {"repair a stale claim", {1, 2, 4, 5, 7}, 7, repair, released},
      {"dry repair",
       {1, 2, 4, 7},
       7,
       [this](ChangeProgress& progress) {
         return PlanRepair(door.dir(), progress, RepairCount::kRoomsRead).links.size() == 1;
       },
       [] { return true; }},
      {"export",
       {1, 2, 4, 7},
       7,
       [this](ChangeProgress& progress) {
         return ExportRoomsChange(
                    door.dir(), "SPRING", [](std::string_view) {}, progress)
             .outcome.done();
       },
       [this] { return door.Exists("PACK/SPRING.PAK"); }},
      // Four rooms and the pack's header.
      {"import", {1, 2, 4, 7}, 7, import(false), imported("7", "RM9.VAK"), importWork(5)},
      {"import, completing one cut short first",
       {1, 2, 4, 7},
       7,
       import(true),
       imported("7", "RM9.VAK")},
      {"recover an import cut short",
       {1, 2, 4, 7},
       7,
       [this, leaveImportCutShort](ChangeProgress& progress) {
         leaveImportCutShort();
         return RecoverImport(door.dir(), progress).has_value();
       },
       imported("2", "RM4.VAK")},
      // Tried again, the rooms moved in by the try before count as in place.
      {"recover an import whose room is stuck once",
       {1, 2, 4, 7},
       7,
       [this, cutShort](ChangeProgress& progress) {
         cutShort({"RM2.VAK", "RM4.VAK", "RMINFO.VAK"});
         // A folder in its place stops room 2 until every other room is in.
         door.dir().Remove("RM2.VAK");
         (void)door.dir().TryMakeDirectory("RM2.VAK");
         class Unsticking : public ChangeProgress {
          public:
           Unsticking(const TempDoor& door, ChangeProgress& shown) : door_(door), shown_(shown) {}
           void Step(size_t done, size_t total) override {
             if (door_.Exists("~VAKIMP.NEW") &&
                 door_.Names("~VAKIMP.NEW") == std::vector<std::string>{"RM2.VAK"})
               std::filesystem::remove(door_.path() + "/RM2.VAK");
             shown_.Step(done, total);
           }

          private:
           const TempDoor& door_;
           ChangeProgress& shown_;
         } unsticking(door, progress);
         return RecoverImport(door.dir(), unsticking).has_value();
       },
       imported("2", "RM7.VAK")},
  };
  for (const Case& c : cases) {
    for (const std::string& name : door.Names())
      std::filesystem::remove_all(door.path() + "/" + name);
    (void)door.dir().TryMakeDirectory("PACK");
    Rooms(c.rooms, c.count);
    Room(7, {"1", "2", "5"});                                   // a link to the missing room 5
    door.WriteLines("NODES.VAK", {"0", "0", "9", "1", "END"});  // node 1's claim is stale
    class Watch : public ChangeProgress {
     public:
      explicit Watch(const Case& c) : case_(c) {}
      void Step(size_t done, size_t total) override {
        steps.emplace_back(done, total);
        if (done == total) endsInPlace.push_back(case_.inPlace());
        if (case_.workDone) {
          EXPECT_LE(done, case_.workDone()) << case_.job << " ran ahead";
        }
      }
      std::vector<std::pair<size_t, size_t>> steps;
      std::vector<bool> endsInPlace;

     private:
      const Case& case_;
    } progress(c);
    ASSERT_TRUE(c.run(progress)) << c.job;
    ASSERT_FALSE(progress.steps.empty()) << c.job;
    EXPECT_EQ(progress.steps.back().first, progress.steps.back().second) << c.job;
    EXPECT_EQ(progress.endsInPlace, std::vector<bool>{true}) << c.job;
    for (size_t i = 1; i < progress.steps.size(); ++i) {
      EXPECT_LE(progress.steps[i - 1].first, progress.steps[i].first) << c.job << " at " << i;
      EXPECT_LE(progress.steps[i - 1].second, progress.steps[i].second) << c.job << " at " << i;
    }
  }
}

// A node writing a page: renumbering waits for the sysop's word, given as
// an argument; a deletion alone renumbers nothing and needs none.
TEST_F(RoomChangesTest, RenumberingTakesTheSysopsWordAsAnArgument) {
  struct Case {
    bool compact;
    bool deleteFirst;
    bool confirmed;
    bool done;
  } cases[] = {
      {true, false, false, false}, {true, false, true, true},  {true, true, false, false},
      {true, true, true, true},    {false, true, false, true},
  };
  for (const Case& c : cases) {
    Rooms({1, 2, 4}, 4);
    door.WriteLines("NODES.VAK", {"0", "0", "1", "3", "END"});
    DoorSnapshot before = Snapshot();
    ChangeOutcome outcome = c.deleteFirst
                                ? DeleteRoomChange(door.dir(), {.rooms = {2},
                                                                .compact = c.compact,
                                                                .renumberingConfirmed = c.confirmed,
                                                                .remove = {}})
                                      .outcome
                                : CompactRoomsChange(door.dir(), c.confirmed).outcome;
    EXPECT_EQ(outcome.done(), c.done) << c.compact << c.deleteFirst << c.confirmed;
    if (!c.done) {
      EXPECT_TRUE(outcome.claimHeld);
      ASSERT_TRUE(outcome.refusal);
      EXPECT_EQ(outcome.refusal->Sentence(),
                "a node is writing a page; renumbering may misdirect it; "
                "nothing was changed.");
      EXPECT_EQ(Snapshot(), before) << c.compact << c.deleteFirst;
    }
  }
}

}  // namespace
}  // namespace vak::test
