// How many descriptors this process holds open, to show that a failure
// path closed what it opened.
#pragma once

#include <cstddef>

namespace vak::test {

size_t OpenDescriptorCount();

}  // namespace vak::test
