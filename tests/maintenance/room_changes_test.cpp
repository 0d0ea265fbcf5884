// Deletion and compaction called as changes of the door alone, as the
// command line calls them: the progress they report, and the answers they
// take as arguments instead of keys.
#include <algorithm>
#include <utility>
#include <vector>

#include "changes/compact_change.h"
#include "changes/delete_change.h"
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
        done = CompactRoomsChange(door.dir(), false, progress).outcome.done();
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
