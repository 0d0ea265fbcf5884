// The terminal's input loop. A wait is one poll on standard input and the
// signal pipe, with a timeout only while an Esc sequence is incomplete, so
// a sysop who leaves vakedit at a prompt costs the board no CPU.

#include "terminal/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/curses_display.h"
#include "terminal/signal_watch.h"

namespace vak {
namespace {

// Long output is shown at most this often, so a page drawn character by
// character is not sent to the terminal character by character.
constexpr std::chrono::milliseconds kShowInterval{30};

}  // namespace

std::unique_ptr<Terminal> Terminal::Open() {
  if (!isatty(STDIN_FILENO)) throw TerminalError("standard input is not a terminal");
  if (!isatty(STDOUT_FILENO)) throw TerminalError("standard output is not a terminal");
  return std::unique_ptr<Terminal>(new Terminal());
}

// The signal handlers go in before curses starts, so that curses leaves
// SIGINT, SIGTERM and SIGWINCH to them.
Terminal::Terminal()
    : signals_(std::make_unique<SignalWatch>()), display_(std::make_unique<CursesDisplay>()) {
  signals_->SetFatalRestore(display_->CookedModes(), display_->ResetBytes());
}

Terminal::~Terminal() {
  if (!restored_) Restore(display_->LastShown());
}

void Terminal::Restore(const Screen& last) {
  if (restored_) return;
  restored_ = true;
  display_->Stop(last);
  signals_.reset();
}

// Acts on what the signal handlers recorded.
void Terminal::TakeSignals() {
  if (signals_->TakeBreak()) breakRequested_ = breakWakePending_ = true;
  if (signals_->TakeResize()) display_->Resize();
  if (signals_->EndRequested()) ended_ = true;
}

void Terminal::Show(const Screen& screen) {
  display_->Show(screen);
  lastShow_ = Clock::now();
}

bool Terminal::WaitForKeys(const Screen& screen, std::deque<Key>& keys) {
  if (restored_) return false;
  const size_t before = keys.size();
  for (;;) {
    TakeSignals();
    if (ended_) return false;
    // A break from outside ends the wait once, with no key; the console
    // takes the break right after.
    if (breakWakePending_) {
      breakWakePending_ = false;
      return true;
    }
    decoder_.TakeKeys(Clock::now(), keys);
    DiscardUnseenKeys(keys, before);
    if (keys.size() > before) return true;
    Show(screen);
    if (!ReadInput(WaitTimeoutMs(), keys)) return false;
  }
}

void Terminal::PollKeys(std::deque<Key>& keys) {
  if (restored_ || ended_) return;
  TakeSignals();
  const size_t before = keys.size();
  if (ReadInput(0, keys)) decoder_.TakeKeys(Clock::now(), keys);
  DiscardUnseenKeys(keys, before);
}

// While the notice stands in for the screen the sysop cannot see what a
// key would do (a Y could answer a question they never read), so keys
// typed then are dropped with a beep each. Ctrl-C still ends the program.
void Terminal::DiscardUnseenKeys(std::deque<Key>& keys, size_t before) {
  if (!display_->TooSmall()) return;
  size_t kept = before;
  for (size_t i = before; i < keys.size(); ++i) {
    if (IsBreakKey(keys[i])) {
      keys[kept++] = keys[i];
    } else {
      display_->Beep();
    }
  }
  keys.resize(kept);
}

void Terminal::ScreenChanged(const Screen& screen) {
  if (restored_) return;
  if (Clock::now() - lastShow_ < kShowInterval) return;
  TakeSignals();
  Show(screen);
}

bool Terminal::TakeBreakRequest() {
  if (restored_) return false;
  TakeSignals();
  const bool requested = breakRequested_;
  breakRequested_ = breakWakePending_ = false;
  return requested;
}

void Terminal::Beep() {
  if (!restored_) display_->Beep();
}

// No timeout while nothing is pending; else until the Esc delay has passed
// (rounded up, so the poll never returns just before it).
int Terminal::WaitTimeoutMs() const {
  const auto deadline = decoder_.Deadline();
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits up to `timeoutMs` (-1: for ever) for input or a signal and feeds
// what was read to the decoder. False when the terminal is gone: end of
// input, a hang-up or a read error, which no later read would mend.
bool Terminal::ReadInput(int timeoutMs, std::deque<Key>& keys) {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_->WakeDescriptor(), POLLIN, 0}};
  if (poll(watched, 2, timeoutMs) < 0) {
    if (errno == EINTR) return true;
    ended_ = true;
    return false;
  }
  if (watched[1].revents != 0) signals_->DrainWakeups();
  const short input = watched[0].revents;
  if (input & POLLNVAL) {
    ended_ = true;
    return false;
  }
  if (input & (POLLIN | POLLHUP | POLLERR)) {
    char bytes[256];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<size_t>(count)), Clock::now(), keys);
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;
      return false;
    }
  }
  return true;
}

}  // namespace vak
