// The progress of a long job on standard error: once the job has run for
// a second, "done/total", the rate and the time left, redrawn in place at
// most ten times a second. Only on a terminal and without --quiet: a cron
// mail or a log gets no progress at all.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace vak {

class ProgressBar {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // shown false: the bar never writes. unit names what is counted ("rooms").
  ProgressBar(std::ostream& err, bool shown, std::string_view unit,
              Clock clock = std::chrono::steady_clock::now);
  // Blanks the line the bar stands on, so what follows starts clean.
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // The job has done this many of its total.
  void Update(long done, long total);

 private:
  void Draw(long done, long total, std::chrono::steady_clock::time_point now);

  std::ostream& err_;
  bool shown_;
  std::string unit_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_{};
  size_t drawnWidth_ = 0;  // 0 while nothing is on the line
};

// The bar's line for done of total after elapsed, as drawn.
std::string ProgressLine(long done, long total, std::string_view unit,
                         std::chrono::duration<double> elapsed);

}  // namespace vak
