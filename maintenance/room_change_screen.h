// How the screens run a change of the rooms: with Ctrl-Break held back
// until it has finished; a refusal is one line and one key with nothing
// changed; a change stopped past its commit says which file stopped it.
#pragma once

#include <functional>

#include "console/console.h"
#include "screens/change_refusal.h"
#include "screens/session.h"
#include "store/change_outcome.h"

namespace vak {

// Runs the change and shows its refusal, if any: false then, and nothing
// changed. A change that failed in a tool it ran (which said so) is taken
// as done. A change stopped past its commit writes which file stopped it,
// then ends the program with the run-time error report; the next start
// completes it.
bool RunRoomChange(Console& console, const std::function<ChangeOutcome()>& change);

// The progress of a change the screens make: it passes the session's
// journal probe on (tests stop a change with it).
class ScreenProgress : public ChangeProgress {
 public:
  explicit ScreenProgress(const Session& session) : session_(session) {}
  void BeforeJournalStep(size_t step) override {
    if (session_.journalProbe) session_.journalProbe(step);
  }

 private:
  const Session& session_;
};

}  // namespace vak
