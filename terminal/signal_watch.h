// Signals from outside, as the terminal needs them: the handlers only record
// what came and wake a waiting poll through a pipe; the terminal acts on it
// between reads. A fatal signal puts the terminal back into cooked mode
// before the program dies, best effort. One watch exists at a time.
#pragma once

#include <termios.h>

#include <string_view>

namespace vak {

class SignalWatch {
 public:
  // Installs the handlers (before curses starts, so that curses keeps its
  // own handlers for these signals out).
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable whenever a signal has come since the last DrainWakeups.
  int WakeDescriptor() const;
  void DrainWakeups();

  // True once after SIGINT or SIGTERM (a break asked for from outside).
  bool TakeBreak();
  // True once after the terminal changed its size (SIGWINCH).
  bool TakeResize();
  // True for good after SIGHUP: the session is over.
  bool EndRequested() const;

  // What a fatal signal restores: the terminal modes and the bytes that
  // reset colours and show the cursor. Copied
  // into fixed storage that the handler may use.
  void SetFatalRestore(const termios& cookedModes, std::string_view resetBytes);
};

}  // namespace vak
