// The progress of a changing job as the command line shows it: the bar on
// standard error, only on a terminal and never with --quiet, so a cron
// mail or a log gets none. The bar is gone before the job's result prints.
#pragma once

#include <string_view>

#include "cli/cli_context.h"
#include "cli/progress_bar.h"
#include "store/change_outcome.h"

namespace vak {

class JobProgress : public ChangeProgress {
 public:
  JobProgress(const CliContext& context, std::string_view unit)
      : bar_(context.err, context.errIsTerminal && !context.quiet, unit) {}
  void Step(size_t done, size_t total) override {
    bar_.Update(static_cast<long>(done), static_cast<long>(total));
  }

 private:
  ProgressBar bar_;
};

// Runs change(progress) with the bar shown meanwhile and gives its result.
// The bar counts in units named so: "rooms" for a job that reads or packs
// the rooms, "steps" for one whose total adds the steps of its journal (or
// its other work) to the rooms read.
template <typename Change>
auto WithJobProgress(const CliContext& context, std::string_view unit, Change change) {
  JobProgress progress(context, unit);
  return change(static_cast<ChangeProgress&>(progress));
}

// Runs read(counter) with a bar of rooms shown meanwhile and gives its
// result: the door's readers (check, find, stats) count (done, total) rooms.
template <typename Read>
auto WithRoomsProgress(const CliContext& context, Read read) {
  JobProgress progress(context, "rooms");
  return read([&](long done, long total) {
    progress.Step(static_cast<size_t>(done), static_cast<size_t>(total));
  });
}

}  // namespace vak
