/*
 * Counts the entries of /proc/self/fd, the iterator's own descriptor included; compare two counts.
 */
#include "tests/support/open_descriptors.h"

#include <filesystem>

namespace vak::test {

size_t OpenDescriptorCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

}  // namespace vak::test
