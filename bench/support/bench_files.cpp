/*
 * Whole files pass between disk and a string by plain system calls, and a failed open or short
 * write prints the path's error and ends the program.
 */
#include "bench/support/bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

void WriteFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::perror(path.c_str()), std::exit(1);
  ::close(fd);
}

std::string ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) std::perror(path.c_str()), std::exit(1);
  std::string bytes(4096, '\0');
  size_t filled = 0;
  for (ssize_t n; (n = ::read(fd, bytes.data() + filled, bytes.size() - filled)) > 0;) {
    filled += static_cast<size_t>(n);
    // Growing as soon as the buffer is full matters: a read with no space left returns 0, which
    // would pass for the end.
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
  }
  ::close(fd);
  bytes.resize(filled);
  return bytes;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench
