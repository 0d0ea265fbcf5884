// Files of a generated door, written and read as fast as the system
// allows (the benchmarks make thousands of them before each timed run),
// and the median of a benchmark's runs.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Writes the bytes to the file, replacing it; a failure ends the benchmark.
void WriteFile(const std::string& path, const std::string& bytes);

// The whole file; a failure ends the benchmark.
std::string ReadFile(const std::string& path);

// The middle one of the runs' figures (the higher middle of an even count).
double Median(std::vector<double> values);

}  // namespace bench
