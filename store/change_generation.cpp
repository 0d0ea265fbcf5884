/*
 * Reads and raises a counter kept in the first 22 bytes of the lock file. Reading parses those
 * bytes strictly; raising reads the current value, adds one and writes the whole field back. The
 * settled read and the Try form turn a RunTimeError into an empty result or false, while the plain
 * forms let it through.
 */
#include "store/change_generation.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/doorfs/file_lock.h"
#include "store/program_lock.h"

namespace vak {

namespace {

constexpr size_t kDigits = 20;
constexpr size_t kFieldSize = kDigits + 2;

// Anything but the field (a lock file from before the generation, or bytes
// put there by hand) reads as 0, the same for every copy.
ChangeGeneration ParseField(const std::string& head) {
  // The size is checked first, so a shorter head, an empty one included, gives 0 before the digits
  // are looked at. Twenty digits hold every 64-bit value, but 99999999999999999999 overflows
  // from_chars and also reads as 0.
  if (head.size() != kFieldSize || head.compare(kDigits, 2, "\r\n") != 0) return 0;
  ChangeGeneration value = 0;
  auto [end, error] = std::from_chars(head.data(), head.data() + kDigits, value);
  if (error != std::errc() || end != head.data() + kDigits) return 0;
  return value;
}

std::string Field(ChangeGeneration value) {
  char text[kFieldSize + 1];
  std::snprintf(text, sizeof text, "%020llu\r\n", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

ChangeGeneration ReadChangeGeneration(const DoorDir& door) {
  return ParseField(*ReadLockFileHead(door, kProgramLockName, kFieldSize));
}

std::optional<ChangeGeneration> ReadSettledChangeGeneration(const DoorDir& door) {
  try {
    std::optional<std::string> head =
        ReadLockFileHead(door, kProgramLockName, kFieldSize, HeadRead::kUnlessHeldExclusively,
                         ProgramLockHeldExclusivelyHere());
    if (!head) return std::nullopt;
    return ParseField(*head);
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

ChangeGeneration RaiseChangeGeneration(const DoorDir& door) {
  // The read and the write are separate steps, so without the exclusive lock two copies could both
  // read 7 and both write 8.
  ChangeGeneration next = ReadChangeGeneration(door) + 1;
  WriteLockFileHead(door, kProgramLockName, Field(next));
  return next;
}

bool TryRaiseChangeGeneration(const DoorDir& door) {
  try {
    RaiseChangeGeneration(door);
    return true;
  } catch (const RunTimeError&) {
    return false;
  }
}

}  // namespace vak
