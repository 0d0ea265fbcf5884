// Reading and rewriting the node table, its open retried while a node
// replaces the file, its rewrites serialised between copies of this
// program by a lock file.
#include "store/node_table.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/file_lock.h"
#include "platform/doorfs/files.h"
#include "store/page_lock.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

// About two seconds in all: long enough for a node to finish replacing
// the table, short enough that a missing table is reported soon.
constexpr int kOpenAttempts = 40;
constexpr auto kOpenPause = std::chrono::milliseconds(50);

InputFile OpenWithRetry(const DoorDir& door) {
  InputFile file;
  DosCode code;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    code = door.TryOpenForReading(kNodeTableFileName, file);
    if (!code) return file;
    if (attempt + 1 < kOpenAttempts) std::this_thread::sleep_for(kOpenPause);
  }
  throw RunTimeError(code, std::string(kNodeTableFileName), "cannot open", 0);
}

NodeTable ParseNodeTable(TextFileReader& reader) {
  NodeTable table;
  while (!reader.AtEnd()) {
    std::string roomLine = reader.ReadWholeLine();
    if (roomLine == kNodeTableEnd) {
      table.endSeen = true;
      break;
    }
    // A room line that ends the file has an empty option line, which
    // reads as 0 like any line that is no number.
    std::string optionLine = reader.AtEnd() ? std::string() : reader.ReadWholeLine();
    table.entries.push_back({std::move(roomLine), std::move(optionLine)});
  }
  return table;
}

// Puts the entry in place of the node's own and writes the table back.
// A table where that changes nothing is left alone: the door's nodes take
// no lock, and every rewrite could undo a change one of them just made.
void ReplaceEntry(const DoorDir& door, NodeTable& table, int16_t node, const NodeEntry& entry) {
  if (node < 0 || static_cast<size_t>(node) >= table.entries.size()) return;
  NodeEntry& own = table.entries[node];
  if (own.roomLine == entry.roomLine && own.optionLine == entry.optionLine) return;
  own = entry;
  WriteNodeTable(door, table);
}

}  // namespace

int16_t NodeLineNumber(std::string_view line) {
  return ParseInteger(line).value_or(0);
}

NodeEntry FreeNodeEntry() {
  return {"0", "0"};
}

NodeEntry ClaimedNodeEntry(RoomNumber room, int16_t option) {
  return {FormatInteger(room), FormatInteger(option)};
}

bool EntryHolds(const NodeEntry& entry, RoomNumber room, int16_t option) {
  return NodeLineNumber(entry.roomLine) == room && NodeLineNumber(entry.optionLine) == option;
}

NodeTable ReadNodeTable(const DoorDir& door) {
  TextFileReader reader(OpenWithRetry(door));
  return ParseNodeTable(reader);
}

void WriteNodeTable(const DoorDir& door, const NodeTable& table) {
  AtomicFile file(door, kNodeTableFileName, Durability::kSynced);
  for (const NodeEntry& entry : table.entries) {
    file.WriteLine(entry.roomLine);
    file.WriteLine(entry.optionLine);
  }
  file.WriteLine(kNodeTableEnd);
  file.Commit();
}

bool IsOptionInProgress(const DoorDir& door, RoomNumber room, int16_t option) {
  for (const NodeEntry& entry : ReadNodeTable(door).entries)
    if (EntryHolds(entry, room, option)) return true;
  return false;
}

NodeClaim ClaimNodeEntry(const DoorDir& door, int16_t node, RoomNumber room, int16_t option) {
  FileLock lock(door, kNodeLockFileName);
  NodeTable table = ReadNodeTable(door);
  NodeClaim claim;
  for (const NodeEntry& entry : table.entries)
    if (EntryHolds(entry, room, option)) claim.inProgress = true;
  claim.hasEntry = node >= 0 && static_cast<size_t>(node) < table.entries.size();
  if (!claim.inProgress) ReplaceEntry(door, table, node, ClaimedNodeEntry(room, option));
  return claim;
}

void ReleaseNodeEntry(const DoorDir& door, int16_t node) {
  FileLock lock(door, kNodeLockFileName);
  NodeTable table = ReadNodeTable(door);
  ReplaceEntry(door, table, node, FreeNodeEntry());
}

bool ReleaseNodeEntryHolding(const DoorDir& door, int16_t node, const NodeEntry& held) {
  FileLock lock(door, kNodeLockFileName);
  NodeTable table = ReadNodeTable(door);
  if (node < 0 || static_cast<size_t>(node) >= table.entries.size()) return false;
  const NodeEntry& now = table.entries[node];
  if (now.roomLine != held.roomLine || now.optionLine != held.optionLine) return false;
  ReplaceEntry(door, table, node, FreeNodeEntry());
  return true;
}

void WriteFreeNodeTable(const DoorDir& door, int16_t nodeCount) {
  // Written as it goes: a board may ask for thousands of nodes.
  FileLock lock(door, kNodeLockFileName);
  AtomicFile file(door, kNodeTableFileName, Durability::kSynced);
  const NodeEntry free = FreeNodeEntry();
  for (int16_t node = 0; node < nodeCount; ++node) {
    file.WriteLine(free.roomLine);
    file.WriteLine(free.optionLine);
  }
  file.WriteLine(kNodeTableEnd);
  file.Commit();
}

bool AnotherNodeIsWriting(const DoorDir& door) {
  InputFile file;
  if (door.TryOpenForReading(kNodeTableFileName, file)) return false;
  try {
    TextFileReader reader(std::move(file));
    NodeTable table = ParseNodeTable(reader);
    for (size_t node = 0; node < table.entries.size(); ++node) {
      const NodeEntry& entry = table.entries[node];
      if (NodeLineNumber(entry.roomLine) == 0 || NodeLineNumber(entry.optionLine) == 0) continue;
      // Node 0 is every copy of this program: its claim is a live page only
      // while another copy holds its page lock, else a crash left it.
      if (node != 0 || PageLockHeldElsewhere(door, 0)) return true;
    }
  } catch (const RunTimeError&) {
    // A table that cannot be read says nothing about the other nodes.
  }
  return false;
}

}  // namespace vak
