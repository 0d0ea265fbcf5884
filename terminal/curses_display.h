// The DOS screen shown on the real terminal through ncursesw: cells go out
// as their code page 437 glyphs in PC colours, only the cells that changed
// since the last show. Owns curses from start to end; when it ends, the last
// screen stays in view, written once more as text after curses has let go
// (curses' alternate screen would take it away). DOS rows and columns are
// 1-based, curses' 0-based.
#pragma once

#include <termios.h>

#include <array>
#include <string>

#include "console/screen.h"

struct screen;  // curses' SCREEN

namespace vak {

class CursesDisplay {
 public:
  // Starts curses on standard input and output in raw mode. Throws
  // TerminalError when curses does not know the terminal.
  CursesDisplay();
  ~CursesDisplay();
  CursesDisplay(const CursesDisplay&) = delete;
  CursesDisplay& operator=(const CursesDisplay&) = delete;

  // Brings the terminal up to `screen` and places the cursor at its cursor.
  // A terminal smaller than the screen shows a notice instead.
  void Show(const Screen& screen);
  // Takes the terminal's new size; the next Show repaints everything.
  void Resize();
  void Beep();
  // True while the terminal is smaller than the screen and shows the
  // notice in its place.
  bool TooSmall() const { return tooSmall_ && !stopped_; }
  // Ends curses, puts the terminal back as it was found and writes `last`
  // as text. Does nothing the second time.
  void Stop(const Screen& last);

  const Screen& LastShown() const { return shown_; }
  // The modes the terminal had before curses, and the bytes that undo what
  // curses set (colours, cursor), for a fatal signal that leaves no time
  // for Stop.
  const termios& CookedModes() const { return cookedModes_; }
  const std::string& ResetBytes() const { return resetBytes_; }

 private:
  void PutCell(int column, int row, const Cell& cell);
  short PairOf(int foreground, int background);
  void ShowSizeNotice();

  struct screen* curses_ = nullptr;
  bool stopped_ = false;
  bool utf8_ = false;
  int colours_ = 0;  // 0, 8 or 16
  termios cookedModes_{};
  std::string resetBytes_;

  bool tooSmall_ = false;
  bool noticeShown_ = false;
  // Whether the terminal holds `shown_` cell for cell.
  bool shownValid_ = false;
  Screen shown_;

  // Colour pairs by curses background * 16 + foreground, made as needed
  // since 8-colour terminals have fewer pairs than all combinations.
  std::array<short, 128> pairs_{};
  short nextPair_ = 1;
};

}  // namespace vak
