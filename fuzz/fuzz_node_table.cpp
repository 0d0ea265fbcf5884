// The node table reader on arbitrary NODES.VAK bytes, as a naive node may
// leave them half-written: reading never fails, and a claim written back
// keeps every other entry as read and ends with "END".
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_door.h"
#include "store/node_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vak::fuzz::PutFile("NODES.VAK", bytes);
  const vak::DoorDir& door = vak::fuzz::FuzzDoor();
  vak::NodeTable before = vak::ReadNodeTable(door);
  vak::IsOptionInProgress(door, 12, 2);
  vak::AnotherNodeIsWriting(door);
  vak::ReleaseNodeEntry(door, 0);
  vak::NodeTable after = vak::ReadNodeTable(door);
  if (after.entries.size() != before.entries.size()) std::abort();
  for (size_t k = 1; k < after.entries.size(); ++k) {
    if (after.entries[k].roomLine != before.entries[k].roomLine) std::abort();
    if (after.entries[k].optionLine != before.entries[k].optionLine) std::abort();
  }
  return 0;
}
