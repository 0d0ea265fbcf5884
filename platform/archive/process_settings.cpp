#include "platform/archive/process_settings.h"

#include <malloc.h>

#include <cstdlib>

namespace vak {

namespace {

// Blocks up to this size come from the heap, not a mapping of their own,
// and this much free memory at its top stays with the process.
constexpr int kLargestHeapBlock = 4 << 20;
constexpr int kKeptFreeMemory = 8 << 20;

}  // namespace

void SettleProcessForArchives() {
  static bool settled = false;
  if (settled) return;
  settled = true;
  // Not overwritten: a zone the sysop named stays theirs.
  ::setenv("TZ", ":/etc/localtime", 0);
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  ::mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
}

}  // namespace vak
