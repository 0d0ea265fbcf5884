// Every key of the terminal descriptions vakedit meets, read from the
// machine's terminfo with infocmp, decodes to the PC key it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "terminal/key_decoder.h"
#include "tests/terminal/key_printing.h"

namespace vak {
namespace {

// The string capabilities of `terminal` as infocmp -1 prints them, control
// escapes undone; empty when infocmp or the entry is missing.
std::map<std::string, std::string> KeyCapabilities(const std::string& terminal) {
  std::map<std::string, std::string> found;
  // Errors go to /dev/null, so a machine without infocmp or without the entry gives no lines and
  // an empty map, which the caller counts as nothing checked.
  const std::string command = "infocmp -1 " + terminal + " 2>/dev/null";
  // The deleter is pclose, which a stream from popen needs; it also waits for the infocmp process
  // on every way out of the function.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return found;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    const size_t start = text.find_first_not_of(" \t");
    const size_t equals = text.find('=');
    // Only lines of the form name=value with a name in k pass; flags, numbers and the header line
    // carry no equals sign.
    if (start == std::string::npos || equals == std::string::npos || text[start] != 'k') continue;
    const std::string name = text.substr(start, equals - start);
    std::string value;
    // A bare comma ends the value. A comma that belongs to the value comes as a backslash and
    // comma, which the escape branch consumes before this test can see it.
    for (size_t i = equals + 1; i < text.size() && text[i] != ',' && text[i] != '\n'; ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        const char next = text[++i];
        if (next == 'E' || next == 'e') {
          value += '\x1b';
        } else if (next >= '0' && next <= '7') {
          // Three octal digits make one byte: 177 gives 127, which is DEL. The index stands on the
          // first digit, so two more steps here and the loop's own step pass all three.
          value += static_cast<char>(std::stoi(text.substr(i, 3), nullptr, 8));
          i += 2;
        } else {
          value += next;  // \\ \, \^
        }
      } else if (text[i] == '^' && i + 1 < text.size()) {
        const char next = text[++i];
        // Caret notation keeps the low five bits: ^H is 0x48, which gives 8. DEL needs its own
        // case, since the same mask would turn the question mark into 0x1F.
        value += next == '?' ? '\x7f' : static_cast<char>(next & 0x1F);
      } else {
        value += text[i];
      }
    }
    found[name] = value;
  }
  return found;
}

// The terminfo key names and the PC keys they are.
const std::map<std::string, Key> kPcKeyOfCapability = {
    {"kcuu1", ExtendedKey(0x48)}, {"kcud1", ExtendedKey(0x50)}, {"kcub1", ExtendedKey(0x4B)},
    {"kcuf1", ExtendedKey(0x4D)}, {"khome", ExtendedKey(0x47)}, {"kend", ExtendedKey(0x4F)},
    {"kpp", ExtendedKey(0x49)},   {"knp", ExtendedKey(0x51)},   {"kich1", ExtendedKey(0x52)},
    {"kdch1", ExtendedKey(0x53)}, {"kf1", ExtendedKey(0x3B)},   {"kf2", ExtendedKey(0x3C)},
    {"kf3", ExtendedKey(0x3D)},   {"kf4", ExtendedKey(0x3E)},   {"kf5", ExtendedKey(0x3F)},
    {"kf6", ExtendedKey(0x40)},   {"kf7", ExtendedKey(0x41)},   {"kf8", ExtendedKey(0x42)},
    {"kf9", ExtendedKey(0x43)},   {"kf10", ExtendedKey(0x44)},  {"kf11", ExtendedKey(0x85)},
    {"kf12", ExtendedKey(0x86)},  {"kbs", NormalKey(8)},        {"kcbt", ExtendedKey(0x0F)},
};

TEST(KeyDecoderTerminfo, EveryTerminalsKeysDecode) {
  const char* terminals[] = {"xterm-256color", "tmux-256color", "screen-256color",      "linux",
                             "vt220",          "xterm",         "rxvt-unicode-256color"};
  int checked = 0;
  for (const char* terminal : terminals) {
    const auto capabilities = KeyCapabilities(terminal);
    for (const auto& [name, key] : kPcKeyOfCapability) {
      const auto found = capabilities.find(name);
      // A description need not define every key, so a missing name is passed over and not counted.
      if (found == capabilities.end()) continue;
      KeyDecoder decoder;
      std::deque<Key> keys;
      decoder.Feed(found->second, KeyDecoder::Clock::time_point{}, keys);
      // A whole key must be settled by Feed alone; a deadline here means the decoder took it for
      // the start of something longer.
      EXPECT_FALSE(decoder.Deadline()) << terminal << " " << name << " left waiting";
      EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{key})
          << terminal << " " << name;
      ++checked;
    }
  }
  // With nothing checked the loops prove nothing, so the test reports itself skipped instead of
  // passed.
  if (checked == 0) GTEST_SKIP() << "infocmp or the terminfo entries are missing";
  // Four terminals with all 24 keys give only 96 checks, so passing 100 takes at least five of the
  // seven.
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace vak
