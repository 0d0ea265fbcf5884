// The key decoder: what byte strings mean, and the Esc timing.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/terminal/key_printing.h"

namespace vak {
namespace {

using Clock = KeyDecoder::Clock;
using std::chrono::milliseconds;

// Times are handed to the decoder as arguments, so the tests count from a fixed instant and never
// sleep or depend on the machine's speed.
const Clock::time_point kStart{};

// Every key that `bytes` give when they arrive in one read and nothing
// follows them (any pending sequence timed out).
std::vector<Key> KeysOf(const std::string& bytes) {
  // A new decoder for each call keeps bytes left pending by one string from changing the meaning
  // of the next.
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.Feed(bytes, kStart, keys);
  // Feed holds back a tail that could still grow into a longer key, such as a lone Esc. Asking
  // again a second later, with no new bytes, makes the decoder settle it as a key or drop it.
  decoder.TakeKeys(kStart + milliseconds(1000), keys);
  EXPECT_FALSE(decoder.Deadline()) << "bytes left pending";
  return {keys.begin(), keys.end()};
}

Key Ext(uint8_t code) {
  return ExtendedKey(code);
}
Key Char(uint8_t code) {
  return NormalKey(code);
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.bytes), c.keys) << c.name;
}

// Most control bytes keep their own code. The exceptions are DEL, which joins BS as 8, and NUL,
// which becomes an extended key. NUL is built with an explicit length because a plain literal
// would end at it and give an empty string.
TEST(KeyDecoder, ControlKeysArriveAsThePcSendsThem) {
  ExpectCases({
      {"Enter is CR", "\r", {Char(13)}},
      {"Backspace as DEL", "\x7f", {Char(8)}},
      {"Backspace as BS", "\x08", {Char(8)}},
      {"Ctrl+C is a key, the console makes it a break", "\x03", {Char(3)}},
      {"Ctrl+S", "\x13", {Char(19)}},
      {"Ctrl+Q", "\x11", {Char(17)}},
      {"Ctrl+Z", "\x1a", {Char(26)}},
      {"Ctrl+backslash", "\x1c", {Char(28)}},
      {"Tab", "\t", {Char(9)}},
      {"Ctrl+Space gives NUL, the PC's extended 3", std::string(1, '\0'), {Ext(0x03)}},
      {"letters and digits", "aZ7 ", {Char('a'), Char('Z'), Char('7'), Char(' ')}},
  });
}

// Several spellings stand back to back in one read, so these cases also check that the decoder
// finds where each sequence ends. The application keypad gives ordinary characters, not extended
// keys.
TEST(KeyDecoder, CursorAndFunctionKeysInEveryTerminalsSpelling) {
  ExpectCases({
      {"Up, normal mode", "\x1b[A", {Ext(0x48)}},
      {"Up, application mode", "\x1bOA", {Ext(0x48)}},
      {"Down", "\x1b[B\x1bOB", {Ext(0x50), Ext(0x50)}},
      {"Left", "\x1b[D\x1bOD", {Ext(0x4B), Ext(0x4B)}},
      {"Right", "\x1b[C\x1bOC", {Ext(0x4D), Ext(0x4D)}},
      {"Home", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {Ext(0x47), Ext(0x47), Ext(0x47), Ext(0x47)}},
      {"End", "\x1b[F\x1bOF\x1b[4~\x1b[8~", {Ext(0x4F), Ext(0x4F), Ext(0x4F), Ext(0x4F)}},
      {"PgUp PgDn", "\x1b[5~\x1b[6~", {Ext(0x49), Ext(0x51)}},
      {"Ins Del", "\x1b[2~\x1b[3~", {Ext(0x52), Ext(0x53)}},
      {"F1-F4 xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E)}},
      {"F1-F5 linux",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E), Ext(0x3F)}},
      {"F5-F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {Ext(0x3F), Ext(0x40), Ext(0x41), Ext(0x42), Ext(0x43), Ext(0x44)}},
      {"F11 F12", "\x1b[23~\x1b[24~", {Ext(0x85), Ext(0x86)}},
      {"keypad in application mode", "\x1bOq\x1bOy\x1bOM", {Char('1'), Char('9'), Char(13)}},
  });
}

TEST(KeyDecoder, AltWithLettersAndDigitsByThePcTable) {
  // The PC's Alt scan codes, as its BIOS gives them.
  const std::vector<std::pair<char, uint8_t>> table = {
      {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15},
      {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {'A', 0x1E}, {'S', 0x1F},
      {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25},
      {'L', 0x26}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30},
      {'N', 0x31}, {'M', 0x32}, {'1', 0x78}, {'2', 0x79}, {'3', 0x7A}, {'4', 0x7B},
      {'5', 0x7C}, {'6', 0x7D}, {'7', 0x7E}, {'8', 0x7F}, {'9', 0x80}, {'0', 0x81},
  };
  for (const auto& [character, scanCode] : table) {
    // Digits have no lower case and come back unchanged, so for them the lower-case checks repeat
    // the upper-case ones.
    const char lower = static_cast<char>(std::tolower(character));
    const std::vector<Key> expected = {Ext(scanCode)};
    EXPECT_EQ(KeysOf(std::string("\x1b") + character), expected) << "Esc " << character;
    EXPECT_EQ(KeysOf(std::string("\x1b") + lower), expected) << "Esc " << lower;
    // xterm's 8-bit meta: the key with its high bit set.
    EXPECT_EQ(KeysOf(std::string(1, static_cast<char>(character | 0x80))), expected)
        << "meta " << character;
    // The high bit makes q, 0x71, into 0xF1, and 1, 0x31, into 0xB1. Such bytes can also be part
    // of a UTF-8 character, so they count as meta keys here because they stand alone in the read.
    EXPECT_EQ(KeysOf(std::string(1, static_cast<char>(lower | 0x80))), expected)
        << "meta " << lower;
  }
}

// The x after most sequences shows that dropping stops at the right byte: too short a drop would
// leave stray characters, too long a one would swallow the x. A control byte inside a sequence
// ends it and still arrives as a key, as does one after Esc.
TEST(KeyDecoder, WhatIsNoKeyIsDroppedWhole) {
  ExpectCases({
      {"unknown CSI key", "\x1b[99~x", {Char('x')}},
      {"modified cursor key", "\x1b[1;5Ax", {Char('x')}},
      {"mouse report", "\x1b[<0;12;5Mx", {Char('x')}},
      {"Alt with punctuation", "\x1b;x", {Char('x')}},
      {"Esc, Esc", "\x1b\x1b", {Char(27), Char(27)}},
      {"Esc before a control key", "\x1b\r", {Char(27), Char(13)}},
      {"sequence broken by a control byte", "\x1b[1\r", {Char(13)}},
      {"overlong sequence", "\x1b[" + std::string(40, '1') + "~x", {Char('x')}},
  });
}

// Characters are decoded from UTF-8 and then looked up as glyphs: E2 94 80 is U+2500, the
// horizontal line, glyph 0xC4. Those without a glyph vanish whole and the a after them survives.
// That a sits in a literal of its own because it is a hex digit and would otherwise be read as
// part of the escape before it.
TEST(KeyDecoder, TypedUtf8BecomesTheCodePage437Glyph) {
  ExpectCases({
      {"e acute", "\xc3\xa9", {Char(0x82)}},
      {"box line", "\xe2\x94\x80", {Char(0xC4)}},
      {"full block", "\xe2\x96\x88", {Char(0xDB)}},
      {"Greek beta for sharp s", "\xce\xb2", {Char(0xE1)}},
      {"house", "\xe2\x8c\x82", {Char(0x7F)}},
      {"no-break space", "\xc2\xa0", {Char(0xFF)}},
      {"euro sign has no glyph",
       "\xe2\x82\xac"
       "a",
       {Char('a')}},
      {"emoji has no glyph",
       "\xf0\x9f\x98\x80"
       "a",
       {Char('a')}},
      // A pasted heart must not become Ctrl+C and end the program.
      {"IBM graphics are not typed as control keys",
       "\xe2\x99\xa5\xe2\x98\xba"
       "a",
       {Char('a')}},
  });
}

// What follows a lead byte decides its meaning. E2 before a plain a is the letter b, 0x62, with
// its high bit set, so Alt+B; E2 94 has begun a character and is dropped when that breaks off.
// 0x85 without its high bit is 5, neither letter nor digit, so it is no meta key either.
TEST(KeyDecoder, BytesThatAreNeitherUtf8NorMetaKeysAreDropped) {
  ExpectCases({
      {"stray continuation byte",
       "\x85"
       "a",
       {Char('a')}},
      {"invalid byte",
       "\xff\xfe"
       "a",
       {Char('a')}},
      {"overlong encoding",
       "\xe0\x80\x80"
       "a",
       {Char('a')}},
      {"surrogate",
       "\xed\xa0\x80"
       "a",
       {Char('a')}},
      {"character cut short",
       "\xe2\x94"
       "a",
       {Char('a')}},
      {"lead byte alone is a meta key (Alt+B)",
       "\xe2"
       "a",
       {Ext(0x30), Char('a')}},
  });
}

TEST(KeyDecoderTiming, EscAloneArrivesAfterTheDelay) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.Feed("\x1b", kStart, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(decoder.Deadline());
  EXPECT_EQ(*decoder.Deadline(), kStart + KeyDecoder::kEscapeDelay);
  // One millisecond before the deadline nothing may come out; at the deadline itself the wait
  // counts as over. A caller that sleeps exactly until Deadline therefore gets its key on the
  // first call.
  decoder.TakeKeys(kStart + KeyDecoder::kEscapeDelay - milliseconds(1), keys);
  EXPECT_TRUE(keys.empty());
  decoder.TakeKeys(kStart + KeyDecoder::kEscapeDelay, keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{Char(27)});
  EXPECT_FALSE(decoder.Deadline());
}

// The gap is the time from the first read to the second; both are handed to one decoder.
struct TwoReads {
  const char* name;
  std::string first;
  std::string second;
  milliseconds gap;
  std::vector<Key> keys;
};

// Bytes in two reads, `gap` apart, with no TakeKeys in between: whether
// they join into one key depends on the gap alone.
TEST(KeyDecoderTiming, TwoReadsJoinOnlyWithinTheDelay) {
  const milliseconds late = KeyDecoder::kEscapeDelay + milliseconds(5);
  // This must stay above zero for the second read to come after the first, so the escape delay has
  // to be longer than 15 ms.
  const milliseconds soon = KeyDecoder::kEscapeDelay - milliseconds(15);
  const std::vector<TwoReads> cases = {
      {"Esc then a letter, late", "\x1b", "k", late, {Char(27), Char('k')}},
      {"Esc and a letter, soon: Alt+K", "\x1b", "k", soon, {Ext(0x25)}},
      {"sequence split after Esc", "\x1b", "[6~", soon, {Ext(0x51)}},
      {"sequence split inside", "\x1b[", "6~", soon, {Ext(0x51)}},
      {"Esc O then nothing: Alt+O", "\x1bO", "x", late, {Ext(0x18), Char('x')}},
      {"cut-off sequence is dropped", "\x1b[2", "~", late, {Char('~')}},
      {"UTF-8 split", "\xe2\x94", "\x80", soon, {Char(0xC4)}},
      {"meta lead byte alone: Alt+Q", "\xd1", "a", late, {Ext(0x10), Char('a')}},
  };
  for (const TwoReads& c : cases) {
    KeyDecoder decoder;
    std::deque<Key> keys;
    decoder.Feed(c.first, kStart, keys);
    // Feed itself has to compare the new time with the pending deadline and settle the old bytes
    // before it looks at the new ones. Otherwise a late k after Esc would still become Alt+K.
    decoder.Feed(c.second, kStart + c.gap, keys);
    // This uses the same instant as the second read, so no extra waiting helps: a case passes only
    // if its keys are complete by then.
    decoder.TakeKeys(kStart + c.gap, keys);
    EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), c.keys) << c.name;
  }
}

// The letters a and b and the whole Up sequence make three keys and leave nothing to wait for. The
// deadline then runs from the read that brought the partial sequence, at 100 ms, not from the
// first read.
TEST(KeyDecoderTiming, OnlyAPartialSequenceSetsADeadline) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.Feed("ab\x1b[A", kStart, keys);
  EXPECT_FALSE(decoder.Deadline());
  EXPECT_EQ(keys.size(), 3u);
  decoder.Feed("\x1b[", kStart + milliseconds(100), keys);
  ASSERT_TRUE(decoder.Deadline());
  EXPECT_EQ(*decoder.Deadline(), kStart + milliseconds(100) + KeyDecoder::kEscapeDelay);
}

// The decoder must give up on the run by its length, without a final byte or a timeout. An x could
// end a CSI sequence, so if the run were still open the x would be swallowed instead of arriving
// as a key.
TEST(KeyDecoderTiming, ARunLongerThanAnyKeyIsDroppedWithoutWaiting) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.Feed("\x1b[" + std::string(40, '1'), kStart, keys);
  EXPECT_FALSE(decoder.Deadline());
  decoder.Feed("x", kStart, keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{Char('x')});
}

}  // namespace
}  // namespace vak
