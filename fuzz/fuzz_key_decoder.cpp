// The terminal key decoder on arbitrary input bytes arriving in arbitrary
// pieces and gaps: every front it decodes is a whole key or a dropped
// sequence within the bytes, and no byte waits past the Esc delay.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "terminal/key_decoder.h"

namespace {

void CheckFronts(std::string_view bytes) {
  while (!bytes.empty()) {
    vak::DecodedInput front = vak::DecodeInputFront(bytes, true);
    if (front.kind == vak::DecodedInput::Kind::kWait) std::abort();
    if (front.length == 0 || front.length > bytes.size()) std::abort();
    bytes.remove_prefix(front.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckFronts(input);
  // Each byte 0xFF followed by a gap byte splits the input into reads that
  // many milliseconds apart.
  vak::KeyDecoder decoder;
  std::deque<vak::Key> keys;
  auto now = vak::KeyDecoder::Clock::time_point{} + std::chrono::hours(1);
  size_t start = 0;
  for (size_t i = 0; i + 1 < input.size(); ++i) {
    if (static_cast<uint8_t>(input[i]) != 0xFF) continue;
    decoder.Feed(input.substr(start, i - start), now, keys);
    now += std::chrono::milliseconds(static_cast<uint8_t>(input[i + 1]));
    decoder.TakeKeys(now, keys);
    start = i + 2;
    i = start - 1;
  }
  if (start < input.size()) decoder.Feed(input.substr(start), now, keys);
  now += vak::KeyDecoder::kEscapeDelay;
  decoder.TakeKeys(now, keys);
  if (decoder.Deadline()) std::abort();
  if (keys.size() > input.size()) std::abort();
  return 0;
}
