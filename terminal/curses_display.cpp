// Painting through ncursesw. Curses is used for output only: keys are read
// and decoded by the terminal itself, so curses never reads standard input.

#define NCURSES_WIDECHAR 1
#include "terminal/curses_display.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/doorfs/files.h"
#include "terminal/colours.h"
#include "terminal/final_screen.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_error.h"
#include "text/cp437.h"

namespace vak {
namespace {

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// The glyphs need a UTF-8 locale: curses shows them only through the wide
// character functions, and only the character type matters to it. The
// other categories stay "C", so numbers and messages never change with the
// sysop's language.
bool SelectUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && LocaleIsUtf8()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && LocaleIsUtf8()) return true;
  std::setlocale(LC_CTYPE, "");
  return false;
}

// A terminfo string capability, without its padding ("$<5>") since it is
// written without tputs; empty when the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

void WriteAll(std::string_view bytes) {
  // A hung-up terminal takes nothing more; there is no one to show it to.
  (void)TryWriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

// Raw input with nothing of it interpreted: eight bits, no flow control
// (Ctrl+S and Ctrl+Q are line editor keys), no CR to LF, one byte is enough
// for a read. Curses' raw() leaves some of these to the terminal's defaults.
void SetRawInputModes() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~(ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | BRKINT | PARMRK | INPCK);
  modes.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

}  // namespace

CursesDisplay::CursesDisplay() {
  utf8_ = SelectUtf8Locale();
  tcgetattr(STDIN_FILENO, &cookedModes_);
  curses_ = newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
      throw TerminalError("TERM is not set, so the terminal's type is unknown");
    }
    throw TerminalError(std::string("cannot use the terminal type \"") + type +
                        "\" (set TERM to the terminal's type)");
  }
  // Without cursor addressing every screen would be drawn as one garbled
  // stream of text.
  if (Capability("cup").empty()) {
    const char* type = std::getenv("TERM");
    endwin();
    delscreen(curses_);
    curses_ = nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &cookedModes_);
    throw TerminalError(std::string("the terminal type \"") + (type ? type : "") +
                        "\" cannot place the cursor (set TERM to the terminal's type)");
  }
  raw();
  nonl();
  noecho();
  keypad(stdscr, FALSE);
  // Curses would stop painting halfway whenever a key is waiting.
  typeahead(-1);
  SetRawInputModes();
  def_prog_mode();  // what curses restores after a suspend
  if (has_colors()) {
    start_color();
    colours_ = COLORS >= 16 ? 16 : 8;
    // Cells outside the DOS screen are black too, never the default colour.
    bkgdset(' ' | COLOR_PAIR(PairOf(COLOR_WHITE, COLOR_BLACK)));
  }
  resetBytes_ = Capability("sgr0") + Capability("cnorm");
  if (resetBytes_.empty()) resetBytes_ = "\x1b[0m";
  curs_set(1);
  Resize();
}

CursesDisplay::~CursesDisplay() {
  Stop(shown_);
}

void CursesDisplay::Resize() {
  if (stopped_) return;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  tooSmall_ = LINES < Screen::kRows || COLS < Screen::kColumns;
  noticeShown_ = false;
  shownValid_ = false;
  erase();
  // The terminal may have moved its contents when it changed size.
  clearok(curscr, TRUE);
}

void CursesDisplay::Show(const Screen& screen) {
  if (stopped_) return;
  if (tooSmall_) {
    if (!noticeShown_) ShowSizeNotice();
    return;
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      if (!shownValid_ || cell != shown_.At(column, row)) PutCell(column, row, cell);
    }
  }
  shown_ = screen;
  shownValid_ = true;
  move(screen.CursorRow() - 1, screen.CursorColumn() - 1);
  refresh();
}

void CursesDisplay::PutCell(int column, int row, const Cell& cell) {
  const CellLook look = LookOfAttribute(cell.attribute, colours_);
  const attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.blink ? A_BLINK : A_NORMAL);
  const short pair = colours_ > 0 ? PairOf(look.foreground, look.background) : 0;
  if (utf8_) {
    const wchar_t text[2] = {static_cast<wchar_t>(UnicodeOfGlyph(cell.glyph)), L'\0'};
    cchar_t wide;
    setcchar(&wide, text, attributes, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &wide);
  } else {
    const NarrowGlyph narrow = NarrowGlyphOf(cell.glyph);
    const chtype glyph = narrow.lineDrawing != 0 ? NCURSES_ACS(narrow.lineDrawing)
                                                 : static_cast<unsigned char>(narrow.ascii);
    mvaddch(row - 1, column - 1, glyph | attributes | COLOR_PAIR(pair));
  }
}

short CursesDisplay::PairOf(int foreground, int background) {
  short& pair = pairs_[background * 16 + foreground];
  if (pair == 0) {
    if (nextPair_ >= COLOR_PAIRS) return background == 0 ? 0 : PairOf(foreground, 0);
    init_pair(nextPair_, static_cast<short>(foreground), static_cast<short>(background));
    pair = nextPair_++;
  }
  return pair;
}

void CursesDisplay::ShowSizeNotice() {
  erase();
  int row = 0;
  for (const std::string& line : SizeNoticeLines(COLS, LINES)) {
    if (row >= LINES) break;
    mvaddnstr(row++, 0, line.c_str(), COLS);
  }
  refresh();
  noticeShown_ = true;
}

void CursesDisplay::Beep() {
  if (!stopped_) beep();
}

void CursesDisplay::Stop(const Screen& last) {
  if (stopped_) return;
  Show(last);
  stopped_ = true;
  endwin();
  // endwin has left the alternate screen (where the terminal has one, and
  // with it the last screen) and cleared the bottom row. Write the screen
  // once more from the top of what is now in view; the cursor ends below it.
  const std::string home = Capability("home");
  WriteAll(home.empty() ? "\x1b[H" : home);
  WriteAll(FinalScreenText(last, utf8_, colours_));
  WriteAll(Capability("sgr0") + Capability("cnorm"));
  delscreen(curses_);
  curses_ = nullptr;
  tcsetattr(STDIN_FILENO, TCSANOW, &cookedModes_);
}

}  // namespace vak
