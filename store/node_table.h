// The node table "NODES.VAK": for every node of the board, in node order
// from node 0, the room and option whose new page that node is writing
// ("0" and "0" when free), then "END". The door's nodes read and write it
// too, so its format never changes and every line this program does not
// change goes back exactly as it was read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/room_file.h"

namespace vak {

inline constexpr std::string_view kNodeTableFileName = "NODES.VAK";
// Copies of this program rewrite the table one at a time under a lock on
// this file; no wildcard the program deletes, moves or packs by matches it.
inline constexpr std::string_view kNodeLockFileName = "NODES.LCK";
inline constexpr std::string_view kNodeTableEnd = "END";

// One node's two lines, kept as the text read.
struct NodeEntry {
  std::string roomLine;
  std::string optionLine;
};

// Every entry of the file, however many, in node order.
struct NodeTable {
  std::vector<NodeEntry> entries;
  // False when the file ended without its "END" line.
  bool endSeen = false;
};

// A node line as a number: leading blanks, then one whole number; any
// other line (empty, trailing blanks, letters) is 0.
int16_t NodeLineNumber(std::string_view line);

// A free entry: "0" and "0".
NodeEntry FreeNodeEntry();
// The entry of a claim: the room and option as decimal text.
NodeEntry ClaimedNodeEntry(RoomNumber room, int16_t option);
// True when the entry holds exactly this room and option.
bool EntryHolds(const NodeEntry& entry, RoomNumber room, int16_t option);

// The entries up to the line "END", or to the end of the file when it has
// none. Opening is retried for about two seconds, as a node may be
// replacing the file; after that the program stops with the code.
NodeTable ReadNodeTable(const DoorDir& door);
// Replaces the file with each entry's two lines, then "END", all with
// CR LF (synced: a lost claim would let two callers write one page).
void WriteNodeTable(const DoorDir& door, const NodeTable& table);

// True when some entry, the caller's own included, holds this room and
// option. The file is not changed.
bool IsOptionInProgress(const DoorDir& door, RoomNumber room, int16_t option);

struct NodeClaim {
  bool inProgress = false;  // some entry already held the option: nothing written
  bool hasEntry = false;    // the table has an entry for the node at all
};

// Tests and claims in one pass under the lock: when no entry holds the
// room and option, the node's entry becomes them and the table is written
// back (ending in "END"); otherwise, or when the table has no entry for
// the node, nothing is written.
NodeClaim ClaimNodeEntry(const DoorDir& door, int16_t node, RoomNumber room, int16_t option);

// Frees the node's entry; every other line stays as it was. A table where
// that changes nothing is not written.
void ReleaseNodeEntry(const DoorDir& door, int16_t node);

// Writes the table anew with the given number of free entries (none when
// the count is below 1), clearing every claim.
void WriteFreeNodeTable(const DoorDir& door, int16_t nodeCount);

// True when NODES.VAK can be read and some entry holds a room and an option
// (both numbers non-zero) of another node than this copy: a node other
// than 0, or node 0 while another copy of this program holds its page
// lock. Another node is writing a page.
bool AnotherNodeIsWriting(const DoorDir& door);

}  // namespace vak
