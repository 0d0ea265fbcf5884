// The console's verbs over the screen model and the keyboard queue.
#include "console/console.h"

#include <cstdio>

#include "platform/doorfs/dos_error.h"
#include "text/number_rule.h"

namespace vak {

namespace {

constexpr uint8_t kCtrlA = 1;
constexpr uint8_t kCtrlD = 4;
constexpr uint8_t kCtrlF = 6;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kEsc = 27;

}  // namespace

// Code 2 gives "Runtime error 002 at 0001:0102.": the offset is 0x0100 plus the code's low byte.
std::string ErrorReportText(int code) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at 0001:%04X.", code % 1000,
                0x0100 + (code & 0xFF));
  return text;
}

Console::Console(ConsoleIo& io) : io_(io) {}

void Console::ClearScreen() {
  NoticeBreakAtOutput();
  screen_.ClearScreen();
  io_.ScreenChanged(screen_);
}

void Console::PlaceCursor(int column, int row) {
  screen_.PlaceCursor(column, row);
}

void Console::SetTextColour(int colour) {
  screen_.SetTextColour(colour);
}

void Console::WriteText(std::string_view text) {
  NoticeBreakAtOutput();
  int beeps = screen_.WriteText(text);
  for (int i = 0; i < beeps; ++i) io_.Beep();
  io_.ScreenChanged(screen_);
}

void Console::WriteGlyphs(std::string_view text) {
  NoticeBreakAtOutput();
  screen_.WriteGlyphs(text);
  io_.ScreenChanged(screen_);
}

void Console::WriteLineEnd() {
  WriteText("\r\n");
}

void Console::WriteErrorReport(int code) {
  // Set first so that output written after the report no longer polls for a break or throws
  // BreakExit.
  stopping_ = true;
  screen_.WriteText(ErrorReportText(code));
  screen_.WriteText("\r\n");
  io_.ScreenChanged(screen_);
}

void Console::NoticeBreakAtOutput() {
  if (stopping_) return;
  io_.PollKeys(keys_);
  bool requested = io_.TakeBreakRequest();
  // Looks through the whole queue, so a Ctrl+C typed behind other keys counts at once; the keys
  // themselves stay queued for NextKey.
  for (const Key& key : keys_) requested = requested || IsBreakKey(key);
  NoticeBreak(requested);
}

void Console::NoticeBreak(bool requested) {
  // The request is remembered, so one made while breakHeld_ is above 0 takes effect at the first
  // call after the hold ends.
  if (requested) breakPending_ = true;
  if (breakPending_ && breakHeld_ == 0 && !stopping_) Break();
}

void Console::Break() {
  keys_.clear();
  scanCodeWaiting_ = false;
  breakPending_ = false;
  stopping_ = true;
  // Written straight to the screen model: WriteText would go through the break check again.
  screen_.WriteText("^C\r\n");
  io_.ScreenChanged(screen_);
  throw BreakExit();
}

// The next key from the keyboard buffer, waiting for one when it is empty.
// A Ctrl+C typed while a break is held back is taken as the break request
// and never handed on as a key.
Key Console::NextKey() {
  for (;;) {
    NoticeBreak(io_.TakeBreakRequest());
    while (keys_.empty()) {
      bool more = io_.WaitForKeys(screen_, keys_);
      NoticeBreak(io_.TakeBreakRequest());
      // Keys delivered along with the final false are still handed out; InputEnded comes once the
      // queue is empty.
      if (!more && keys_.empty()) throw InputEnded();
    }
    Key key = keys_.front();
    keys_.pop_front();
    if (!IsBreakKey(key)) return key;
    // Throws unless a break is held back or the console is already stopping; then the Ctrl+C is
    // dropped and the loop goes on to the next key.
    NoticeBreak(true);
  }
}

uint8_t Console::ReadKeyCode() {
  if (scanCodeWaiting_) {
    scanCodeWaiting_ = false;
    return waitingScanCode_;
  }
  Key key = NextKey();
  if (!key.extended) return key.code;
  scanCodeWaiting_ = true;
  waitingScanCode_ = key.code;
  return 0;
}

Key Console::ReadKeystroke() {
  uint8_t code = ReadKeyCode();
  // A 0 announces an extended key, and the second read then returns its stored scan code without
  // waiting.
  if (code != 0) return NormalKey(code);
  return Key{true, ReadKeyCode()};
}

void Console::EditorRubOut(std::string& line, size_t count) {
  for (size_t i = 0; i < count && !line.empty(); ++i) {
    line.pop_back();
    WriteText("\b \b");
  }
}

std::string Console::ReadTextLine() {
  std::string line;
  // Filled to full length once, so that indexing by line.size() stays inside the buffer while a
  // line is typed.
  if (editBuffer_.size() < kMaxTypedLine) editBuffer_.resize(kMaxTypedLine, ' ');
  for (;;) {
    Key key = ReadKeystroke();
    if (key.extended) continue;
    uint8_t c = key.code;
    if (c == kEnter) break;
    if (c == kBackspace || c == kCtrlS) {
      EditorRubOut(line, 1);
    } else if (c == kEsc || c == kCtrlA) {
      EditorRubOut(line, line.size());
    } else if (c == kCtrlD || c == kCtrlF) {
      // Ctrl+D restores one character, Ctrl+F the rest. After "HELLO" was entered, typing J and
      // then Ctrl+F gives "JELLO", since J replaced only the first character in the buffer.
      size_t wanted = c == kCtrlD ? 1 : kMaxTypedLine;
      for (size_t i = 0; i < wanted && line.size() < editBufferEnd_; ++i) {
        char restored = editBuffer_[line.size()];
        line += restored;
        WriteText(std::string_view(&restored, 1));
      }
    } else if (c >= 32 && line.size() < kMaxTypedLine) {
      editBuffer_[line.size()] = static_cast<char>(c);
      line += static_cast<char>(c);
      // Rubbing out does not lower this end, so characters just rubbed out can be brought back
      // too.
      if (line.size() > editBufferEnd_) editBufferEnd_ = line.size();
      WriteText(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
  }
  // The next line can restore no more than this one held when Enter was typed.
  editBufferEnd_ = line.size();
  WriteLineEnd();
  return line;
}

int16_t Console::ReadNumberLine() {
  return ParseInteger(ReadTextLine()).value_or(0);
}

}  // namespace vak
