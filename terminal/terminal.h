// The real terminal as the DOS console's screen and keyboard: the screen is
// painted through curses, keys are read from standard input and decoded
// here, and signals from outside become a break, a resize or the end.
// Open takes the terminal over; Restore gives it back on every way out.
#pragma once

#include <chrono>
#include <deque>
#include <memory>

#include "console/console_io.h"
#include "console/screen.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_error.h"

namespace vak {

class CursesDisplay;
class SignalWatch;

class Terminal : public ConsoleIo {
 public:
  // Takes over the terminal on standard input and output. Throws
  // TerminalError when either is not a terminal or curses cannot drive it.
  static std::unique_ptr<Terminal> Open();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back (cooked modes, cursor shown, colours reset) and
  // leaves `last` on it as text. Does nothing the second time.
  void Restore(const Screen& last);

  bool WaitForKeys(const Screen& screen, std::deque<Key>& keys) override;
  void PollKeys(std::deque<Key>& keys) override;
  void ScreenChanged(const Screen& screen) override;
  bool TakeBreakRequest() override;
  void Beep() override;

 private:
  using Clock = KeyDecoder::Clock;

  Terminal();
  void TakeSignals();
  bool ReadInput(int timeoutMs, std::deque<Key>& keys);
  int WaitTimeoutMs() const;
  void Show(const Screen& screen);
  void DiscardUnseenKeys(std::deque<Key>& keys, size_t before);

  std::unique_ptr<SignalWatch> signals_;
  std::unique_ptr<CursesDisplay> display_;
  KeyDecoder decoder_;
  bool restored_ = false;
  bool ended_ = false;             // the terminal hung up or the session was ended
  bool breakRequested_ = false;    // SIGINT or SIGTERM came, not yet taken
  bool breakWakePending_ = false;  // ... and no wait has returned for it
  Clock::time_point lastShow_{};
};

}  // namespace vak
