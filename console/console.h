// The DOS console every screen draws on and reads keys from: the screen
// model, the keyboard queue, the line editor and Ctrl-Break. Screens use
// only these verbs; what shows them is a ConsoleIo (the terminal, a script).
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <string_view>

#include "console/console_io.h"
#include "console/screen.h"

namespace vak {

// The sysop pressed Ctrl-Break (or Ctrl-C): "^C" is on the screen and the
// program ends with status 255.
class BreakExit : public std::exception {
 public:
  const char* what() const noexcept override { return "break"; }
};

// No key can come any more (the terminal hung up, the key script ran out):
// the program ends with status 255 instead of waiting for ever.
class InputEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "input ended"; }
};

inline constexpr int kBreakExitStatus = 255;
inline constexpr size_t kMaxTypedLine = 126;

class Console {
 public:
  explicit Console(ConsoleIo& io);

  const Screen& screen() const { return screen_; }

  void ClearScreen();
  void PlaceCursor(int column, int row);
  void SetTextColour(int colour);
  uint8_t CurrentColour() const { return screen_.CurrentColour(); }
  void WriteText(std::string_view text);
  void WriteLineEnd();
  // Writes text that callers wrote (room files): every byte shows as its
  // glyph, so no byte in a room can beep, move the cursor or reach the
  // terminal as a control code.
  void WriteGlyphs(std::string_view text);

  // One key byte: a character, or 0 for an extended key, whose scan code
  // the next read of either kind returns at once.
  uint8_t ReadKeyCode();
  Key ReadKeystroke();
  // The line editor: 0 to 126 characters, ended by Enter.
  std::string ReadTextLine();
  // A typed line by the number rule; 0 when it is not a number.
  int16_t ReadNumberLine();

  // Runs an operation that changes many files with Ctrl-Break held back
  // until it has finished, so a break never leaves the door half changed.
  // A break noticed meanwhile ends the program once the outermost held
  // operation is done; one left by an exception waits for the next output
  // or key read.
  template <typename Operation>
  void WithBreakHeld(Operation operation) {
    ++breakHeld_;
    try {
      operation();
    } catch (...) {
      --breakHeld_;
      throw;
    }
    --breakHeld_;
    NoticeBreak(false);
  }

  // For a wait that reads no key: the display catches up with the screen,
  // and a Ctrl-Break typed or requested meanwhile is acted on; other keys
  // typed meanwhile stay queued.
  void NoticeBreakWhileWaiting() {
    NoticeBreakAtOutput();
    io_.ScreenChanged(screen_);
  }

  // Writes the run-time error report at the cursor (no break is noticed
  // while it is written).
  void WriteErrorReport(int code);

  // Keys still waiting in the keyboard buffer (for tests).
  size_t PendingKeys() const { return keys_.size() + (scanCodeWaiting_ ? 1 : 0); }

 private:
  Key NextKey();
  void NoticeBreakAtOutput();
  // Records a break request and acts on any break pending, unless a
  // multi-file operation holds it back.
  void NoticeBreak(bool requested);
  void EditorRubOut(std::string& line, size_t count);
  [[noreturn]] void Break();

  ConsoleIo& io_;
  Screen screen_;
  std::deque<Key> keys_;
  bool scanCodeWaiting_ = false;
  uint8_t waitingScanCode_ = 0;
  int breakHeld_ = 0;
  bool breakPending_ = false;
  bool stopping_ = false;
  // The line editor's buffer outlives one line: Ctrl+D and Ctrl+F bring
  // back what still stands in it behind the end of the line being typed.
  std::string editBuffer_;
  size_t editBufferEnd_ = 0;
};

// "Runtime error 002 at 0000:0000." without its line end.
std::string ErrorReportText(int code);

}  // namespace vak
