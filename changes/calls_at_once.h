// Many independent calls on the door's files, made a few at a time. The
// file system frees a replaced or removed room's blocks within the call
// that drops its last name, and on a disk that is told of every freed
// block (a discard) the call then waits for the disk: thirty thousand such
// waits one after another are most of an import. Made a few at once, the
// waits overlap; no call depends on another, and each is whole or not made.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "changes/import_steps.h"

namespace vak {

// Calls call(i) for every i below count, on up to eight threads once count
// is large enough to be worth them, and waits for all. Every call is made
// even when some fail; the failure of the lowest i that failed comes back.
// call must not throw.
std::optional<ImportStepFailed> MakeCallsAtOnce(
    size_t count, const std::function<std::optional<ImportStepFailed>(size_t)>& call);

// The same for calls that may throw. Once call(i) has thrown, no call above
// i is begun; when all are done, the exception of the lowest i that threw
// is rethrown: the one that the calls made in order would have met first.
void MakeThrowingCallsAtOnce(size_t count, const std::function<void(size_t)>& call);

}  // namespace vak
