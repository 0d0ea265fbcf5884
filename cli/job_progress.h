// The progress of a changing job as the command line shows it: only on a
// terminal, and never with --quiet, so a cron mail or a log gets none.
#pragma once

#include "cli/cli_context.h"
#include "store/change_outcome.h"

namespace vak {

class JobProgress : public ChangeProgress {
 public:
  explicit JobProgress(const CliContext& context)
      : shown_(context.errIsTerminal && !context.quiet) {}
  // The bar is drawn here once the command line has one; until then a
  // job's progress shows nothing.
  void Step(size_t /*done*/, size_t /*total*/) override {}
  bool shown() const { return shown_; }

 private:
  bool shown_;
};

}  // namespace vak
