// Files of a generated door, written as fast as the system allows: the
// benchmarks make thousands of them before each timed run.
#pragma once

#include <string>

namespace bench {

// Writes the bytes to the file, replacing it; a failure ends the benchmark.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace bench
