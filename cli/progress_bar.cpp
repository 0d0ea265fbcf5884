/*
 * Draws a one-line progress bar and wipes it again. The constructor notes the start time, Update
 * decides from the clock whether a redraw is due, and Draw writes the line built by ProgressLine
 * over the previous one. The width drawn so far ties them together: it tells Update whether a bar
 * stands, Draw how much to blank, and the destructor what to erase.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace vak {

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawPause = std::chrono::milliseconds(100);
constexpr int kBarWidth = 20;

// "1:05" or "1:02:05".
std::string Duration(long seconds) {
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  }
  return text;
}

}  // namespace

std::string ProgressLine(long done, long total, std::string_view unit,
                         std::chrono::duration<double> elapsed) {
  // A total of 0 gives a full bar, and the clamp keeps filled within 0 to 20, so neither string
  // length goes negative. 45 of 60 gives 15 marks and 5 dots.
  const double fraction = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
  const int filled = static_cast<int>(fraction * kBarWidth);
  const double rate = elapsed.count() > 0 ? double(done) / elapsed.count() : 0.0;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
  line += std::to_string(done) + "/" + std::to_string(total) + " " + std::string(unit);
  line += "  " + std::to_string(static_cast<long>(rate)) + "/s";
  // The rate must be above 0 because it divides. 50 of 200 after 10 seconds is 5/s, so 150 remain
  // and "0:30 left" is shown.
  if (rate > 0 && done < total)
    line += "  " + Duration(static_cast<long>(double(total - done) / rate + 0.5)) + " left";
  return line;
}

ProgressBar::ProgressBar(std::ostream& err, bool shown, std::string_view unit, Clock clock)
    : err_(err), shown_(shown), unit_(unit), clock_(std::move(clock)) {
  if (shown_) start_ = clock_();
}

ProgressBar::~ProgressBar() {
  if (drawnWidth_ == 0) return;
  err_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
}

void ProgressBar::Update(long done, long total) {
  if (!shown_) return;
  const auto now = clock_();
  if (now - start_ < kQuietStart) return;
  // The pause applies only once something is drawn; the first line has no earlier draw to wait
  // for.
  if (drawnWidth_ != 0 && now - lastDraw_ < kRedrawPause) return;
  Draw(done, total, now);
}

void ProgressBar::Draw(long done, long total, std::chrono::steady_clock::time_point now) {
  std::string line = ProgressLine(done, total, unit_, now - start_);
  // Blanks over what a longer line before left standing.
  const size_t width = line.size();
  if (width < drawnWidth_) line += std::string(drawnWidth_ - width, ' ');
  err_ << '\r' << line << std::flush;
  // Keeps the widest line so far, since the padding blanks also stand on the terminal.
  drawnWidth_ = std::max(width, drawnWidth_);
  lastDraw_ = now;
}

}  // namespace vak
