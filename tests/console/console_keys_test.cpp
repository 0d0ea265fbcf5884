// The console's key reads, its line editor and Ctrl-Break, driven by
// scripted keys.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

// Feeds scripted keys to a console and checks what its reads return, what they echo and when
// Ctrl+C ends them. Keys are queued first through the fixture's io, then a read on the console
// consumes them, and the screen shows the result. Line entry keeps the previous line as an edit
// buffer, so successive Edit calls in one test depend on each other. A break surfaces as a
// BreakExit exception at an output or key read, unless WithBreakHeld delays it until its outermost
// call finishes.
constexpr char kCtrlA = '\x01';
constexpr char kCtrlC = '\x03';
constexpr char kCtrlD = '\x04';
constexpr char kCtrlF = '\x06';
constexpr char kBackspace = '\x08';
// A Ctrl+letter code is the letter's place in the alphabet: S is the 19th, hence 0x13.
constexpr char kCtrlS = '\x13';
constexpr char kCtrlZ = '\x1a';
constexpr char kEsc = '\x1b';

class ConsoleKeysTest : public ConsoleTest {
 protected:
  // Types the keys, then Enter, and reads one line.
  std::string Edit(const std::string& keys) {
    io.TypeLine(keys);
    return console.ReadTextLine();
  }
};

TEST_F(ConsoleKeysTest, ReadKeyCodeGivesAnExtendedKeyAsZeroThenItsScanCode) {
  // Page Down is one key but takes two ReadKeyCode calls, so four reads are needed for these three
  // keys.
  io.Type("A" + Ext(kPageDown) + "\r");
  EXPECT_EQ(console.ReadKeyCode(), 'A');
  EXPECT_EQ(console.ReadKeyCode(), 0);
  int waits = io.Waits();
  EXPECT_EQ(console.ReadKeyCode(), kPageDown);
  EXPECT_EQ(io.Waits(), waits);  // the scan code comes without waiting
  EXPECT_EQ(console.ReadKeyCode(), 13);
}

TEST_F(ConsoleKeysTest, ReadKeystrokeGivesKindAndCode) {
  io.Type(Ext(kAltK) + "k" + Ext(kDelete));
  Key alt = console.ReadKeystroke();
  EXPECT_TRUE(alt.extended);
  EXPECT_EQ(alt.code, kAltK);
  Key letter = console.ReadKeystroke();
  EXPECT_FALSE(letter.extended);
  EXPECT_EQ(letter.code, 'k');
  // After ReadKeyCode took the 0, a keystroke read takes the scan code.
  EXPECT_EQ(console.ReadKeyCode(), 0);
  int waits = io.Waits();
  EXPECT_EQ(console.ReadKeystroke().code, kDelete);
  EXPECT_EQ(io.Waits(), waits);
}

TEST_F(ConsoleKeysTest, KeyReadsDoNotEcho) {
  io.Type("xyz");
  console.ReadKeyCode();
  console.ReadKeystroke();
  EXPECT_EQ(ScreenText(), "");
}

TEST_F(ConsoleKeysTest, NoMoreKeysEndsInput) {
  // Running out of keys is reported by an exception, so a caller can't mistake it for a key or an
  // empty line.
  EXPECT_THROW(console.ReadKeyCode(), InputEnded);
  EXPECT_THROW(console.ReadTextLine(), InputEnded);
}

TEST_F(ConsoleKeysTest, TypedLineEchoesAtTheCursorAndEndsOnTheNextRow) {
  console.PlaceCursor(10, 4);
  console.SetTextColour(14);
  EXPECT_EQ(Edit("Hello"), "Hello");
  EXPECT_EQ(Row(4), "         Hello");
  EXPECT_EQ(ColourAt(10, 4), 14);
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), 5);
}

TEST_F(ConsoleKeysTest, LineHoldsAtMost126Characters) {
  std::string typed;
  // The repeating alphabet makes a lost or shifted character visible, which a run of one letter
  // would hide.
  for (int i = 0; i < 130; ++i) typed += static_cast<char>('A' + i % 26);
  std::string line = Edit(typed);
  EXPECT_EQ(line, typed.substr(0, 126));
  EXPECT_EQ(Row(1) + Row(2), typed.substr(0, 126));  // the rest was not echoed
  // Removing one makes room for one more.
  EXPECT_EQ(Edit(typed.substr(0, 126) + kBackspace + "!?"), typed.substr(0, 125) + "!");
}

TEST_F(ConsoleKeysTest, EditingKeys) {
  struct EditCase {
    std::string keys;
    std::string line;
  };
  // Backspace and Ctrl+S remove one character, Esc and Ctrl+A the whole line, and on an empty line
  // they have no effect. The strings start as std::string because a bare literal plus a char would
  // be pointer arithmetic.
  for (const EditCase& c : {
           EditCase{std::string("abc") + kBackspace, "ab"},
           EditCase{std::string("abc") + kCtrlS + kCtrlS, "a"},
           EditCase{std::string("abc") + kEsc + "d", "d"},
           EditCase{std::string("abc") + kCtrlA + "de", "de"},
           EditCase{std::string(1, kBackspace) + kEsc + kCtrlA + "x", "x"},
           // Ctrl+Z, other control codes and extended keys are ignored.
           EditCase{
               std::string("a") + kCtrlZ + "\t\x02\x07\x1c" + Ext(kUpArrow) + Ext(kDelete) + "b",
               "ab"},
           EditCase{"\x7f\xc4\xff", "\x7f\xc4\xff"},
       }) {
    EXPECT_EQ(Edit(c.keys), c.line);
  }
}

TEST_F(ConsoleKeysTest, RubbingOutErasesTheEcho) {
  console.PlaceCursor(5, 3);
  Edit(std::string("abcd") + kBackspace + kCtrlS);
  EXPECT_EQ(Row(3), "    ab");
  // The Enter that ended the first line left the cursor in column 1 of row 4, so this echo starts
  // there.
  Edit(std::string("wxyz") + kEsc + "q");
  EXPECT_EQ(Row(4), "q");
}

TEST_F(ConsoleKeysTest, BackspaceOnAnEmptyLineDoesNothing) {
  console.PlaceCursor(10, 7);
  int column = 0;
  // Each call overwrites column, so it ends up holding the cursor as it stood at the last wait.
  io.onWait = [&](const Screen& s) { column = s.CursorColumn(); };
  io.Type(std::string(1, kBackspace) + kEsc);
  io.TypeLine("");
  EXPECT_EQ(console.ReadTextLine(), "");
  EXPECT_EQ(column, 10);
  EXPECT_EQ(Row(7), "");
}

// Ctrl+D restores one character and Ctrl+F the rest, both from the position already reached. After
// "hello", typing J and Ctrl+F adds "ello"; two Ctrl+D on "Jello" then give "Je", which becomes
// the new buffer. The order of these calls therefore matters.
TEST_F(ConsoleKeysTest, CtrlDAndCtrlFBringBackTheEditBuffer) {
  EXPECT_EQ(Edit(std::string(1, kCtrlF)), "");  // nothing typed yet
  EXPECT_EQ(Edit("hello"), "hello");
  EXPECT_EQ(Edit(std::string(1, kCtrlF)), "hello");
  EXPECT_EQ(Edit(std::string("J") + kCtrlF), "Jello");  // the rest of the previous line
  EXPECT_EQ(Edit(std::string(2, kCtrlD)), "Je");
  EXPECT_EQ(Edit(std::string(1, kCtrlF)), "Je");  // up to the previous line's end
  EXPECT_EQ(Edit(std::string("abcdef") + kEsc + kCtrlF), "abcdef");  // what was just removed
  EXPECT_EQ(Edit(std::string("xyz") + kBackspace + kBackspace + kCtrlD), "xy");
  // Eight lines have been entered from row 1 on, one row each, so the last stands on row 8.
  EXPECT_EQ(Row(8), "xy");  // restored characters are echoed
}

// Text that isn't a number reads as 0 rather than failing. A leading blank is accepted but a
// trailing one spoils the number, and $ marks hexadecimal: $FF is 15 * 16 + 15 = 255.
TEST_F(ConsoleKeysTest, ReadNumberLine) {
  io.TypeLine("abc");
  EXPECT_EQ(console.ReadNumberLine(), 0);
  io.TypeLine(" 42");
  EXPECT_EQ(console.ReadNumberLine(), 42);
  io.TypeLine("42 ");
  EXPECT_EQ(console.ReadNumberLine(), 0);
  io.TypeLine("$FF");
  EXPECT_EQ(console.ReadNumberLine(), 255);
}

// A keyboard whose keys are all typed before the program asks, so a
// Ctrl+C already waits in the buffer when output is written.
class TypeAheadIo : public ConsoleIo {
 public:
  explicit TypeAheadIo(std::string keys) : keys_(std::move(keys)) {}
  // Returns false once the typed keys are used up and the queue is empty, since nothing more can
  // arrive.
  bool WaitForKeys(const Screen&, std::deque<Key>& keys) override {
    PollKeys(keys);
    return !keys.empty();
  }
  void PollKeys(std::deque<Key>& keys) override {
    // The cast keeps characters above 0x7F from turning negative where char is signed.
    for (char c : keys_) keys.push_back(NormalKey(static_cast<uint8_t>(c)));
    // Clearing hands each key over once; otherwise every poll would type the whole string again.
    keys_.clear();
  }

 private:
  std::string keys_;
};

TEST_F(ConsoleKeysTest, CtrlCAtAKeyReadWritesCaretCAndEnds) {
  console.PlaceCursor(20, 10);
  io.Type(std::string(1, kCtrlC) + "more keys");
  EXPECT_THROW(console.ReadKeyCode(), BreakExit);
  EXPECT_EQ(Row(10), std::string(19, ' ') + "^C");
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), 11);
  EXPECT_EQ(kBreakExitStatus, 255);
}

TEST_F(ConsoleKeysTest, CtrlCInALineEntryEnds) {
  io.Type(std::string("ab") + kCtrlC + "cd\r");
  EXPECT_THROW(console.ReadTextLine(), BreakExit);
  EXPECT_EQ(Row(1), "ab^C");
}

TEST_F(ConsoleKeysTest, BreakFromOutsideIsNoticedAtTheNextOutputOrKeyRead) {
  console.WriteText("before ");
  io.RequestBreak();
  EXPECT_THROW(console.WriteText("after"), BreakExit);
  EXPECT_EQ(Row(1), "before ^C");

  // A fresh console with a key already waiting shows that the break is taken ahead of the key.
  ScriptedIo keys("x");
  Console second(keys);
  keys.RequestBreak();
  EXPECT_THROW(second.ReadKeyCode(), BreakExit);
}

TEST_F(ConsoleKeysTest, TypedAheadCtrlCIsNoticedAtOutputAndEmptiesTheBuffer) {
  TypeAheadIo keyboard(std::string("ab") + kCtrlC + "cd");
  Console typedAhead(keyboard);
  EXPECT_THROW(typedAhead.WriteText("x"), BreakExit);
  // The keys on both sides of the Ctrl+C are dropped, not just those typed before it.
  EXPECT_EQ(typedAhead.PendingKeys(), 0u);
  // Row is qualified because the fixture's own Row, which reads the fixture's screen, would hide
  // the free function.
  EXPECT_EQ(test::Row(typedAhead.screen(), 1), "^C");
}

TEST_F(ConsoleKeysTest, BreakHeldUntilTheOperationHasFinished) {
  io.RequestBreak();
  EXPECT_THROW(console.WithBreakHeld([&] {
    console.WriteText("one ");
    console.WriteText("two ");
  }),
               BreakExit);
  EXPECT_EQ(Row(1), "one two ^C");
}

// Had the inner call thrown when it ended, "outer " would be missing from the row.
TEST_F(ConsoleKeysTest, NestedHoldsBreakOnlyAfterTheOutermost) {
  EXPECT_THROW(console.WithBreakHeld([&] {
    console.WithBreakHeld([&] {
      io.RequestBreak();
      console.WriteText("inner ");
    });
    console.WriteText("outer ");
  }),
               BreakExit);
  EXPECT_EQ(Row(1), "inner outer ^C");
}

TEST_F(ConsoleKeysTest, CtrlCTypedWhileHeldIsNotAKey) {
  io.Type(std::string(1, kCtrlC) + "y");
  uint8_t read = 0;
  // The result leaves through a captured variable, because the exception thrown at the end of the
  // hold prevents a return value.
  EXPECT_THROW(console.WithBreakHeld([&] { read = console.ReadKeyCode(); }), BreakExit);
  EXPECT_EQ(read, 'y');
}

// The operation's own exception comes through instead of BreakExit, and the request survives it:
// the next write throws before "b" is shown.
TEST_F(ConsoleKeysTest, BreakLeftPendingByAnErrorIsTakenAtTheNextOutput) {
  struct Unwound {};
  EXPECT_THROW(console.WithBreakHeld([&] {
    io.RequestBreak();
    console.WriteText("a");
    throw Unwound{};
  }),
               Unwound);
  EXPECT_THROW(console.WriteText("b"), BreakExit);
  EXPECT_EQ(Row(1), "a^C");
}

TEST_F(ConsoleKeysTest, NoBreakWithoutARequest) {
  io.Type("x");
  console.WithBreakHeld([&] { console.WriteText("quiet"); });
  EXPECT_EQ(console.ReadKeyCode(), 'x');
  EXPECT_EQ(Row(1), "quiet");
}

}  // namespace
}  // namespace vak::test
