// `vakedit nodes`: the node table as a table, and `nodes --release N` to
// free one node's claim once the sysop has made sure that node is idle.
#include <cstdio>

#include "changes/claim_state.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/number_argument.h"
#include "store/node_table.h"

namespace vak {

namespace {

// There is no default case, so a compiler that warns of unhandled enumerators points here when a
// state is added.
constexpr std::string_view StateName(ClaimState state) {
  switch (state) {
    case ClaimState::kFree: return "free";
    case ClaimState::kLive: return "writing";
    case ClaimState::kStale: return "stale";
  }
  return "";
}

// Pads the first three cells to 6, 8 and 8 columns and leaves the last as it is. A wider cell is
// not cut but pushes the rest of its row to the right. The buffer holds 95 characters and snprintf
// drops what goes beyond, so cells that fit their 22 columns leave 73 for the state.
std::string TableRow(std::string_view node, std::string_view room, std::string_view option,
                     std::string_view state) {
  char row[96];
  // A string_view need not end in a zero byte, so each cell goes in with its length as the
  // precision.
  std::snprintf(row, sizeof row, "%-6.*s%-8.*s%-8.*s%.*s", static_cast<int>(node.size()),
                node.data(), static_cast<int>(room.size()), room.data(),
                static_cast<int>(option.size()), option.data(), static_cast<int>(state.size()),
                state.data());
  return row;
}

int ListNodes(const CliContext& context, const DoorDir& door) {
  // Tested before the heading is written, so a door without the table gets the message alone.
  if (!door.FileExists(kNodeTableFileName)) {
    context.err << DiagnosticLine(std::string(kNodeTableFileName) + ": no node table") << "\n";
    return exit_status::kFound;
  }
  context.out << TableRow("node", "room", "option", "state") << "\n";
  const NodeTable table = ReadNodeTable(door);
  for (size_t node = 0; node < table.entries.size(); ++node) {
    const NodeEntry& entry = table.entries[node];
    ClaimJudgement judgement = JudgeClaim(door, node, entry);
    std::string state(StateName(judgement.state));
    if (!judgement.reason.empty()) state += " (" + judgement.reason + ")";
    // Entries are numbered by their place, from 0. The string that to_string makes lives to the
    // end of this statement, and TableRow returns a string of its own.
    context.out << TableRow(std::to_string(node), Printable(entry.roomLine),
                            Printable(entry.optionLine), state)
                << "\n";
  }
  return exit_status::kSuccess;
}

int ReleaseNode(const CliContext& context, const DoorDir& door, int node) {
  const NodeTable table = ReadNodeTable(door);
  // The sign is tested first, since a negative number cast to size_t would become a huge one. A
  // table of 4 entries takes nodes 0 to 3.
  if (node < 0 || static_cast<size_t>(node) >= table.entries.size()) {
    context.err << DiagnosticLine(std::string(kNodeTableFileName) + ": no node " +
                                  std::to_string(node) + " in the table")
                << "\n";
    return exit_status::kFound;
  }
  // Only a free entry stops here, with success; live and stale claims alike go on to the release.
  if (JudgeClaim(door, static_cast<size_t>(node), table.entries[node]).state == ClaimState::kFree) {
    context.out << "node " << node << " holds no claim\n";
    return exit_status::kSuccess;
  }
  ReleaseNodeEntry(door, static_cast<int16_t>(node));
  context.out << "released the claim of node " << node << "\n";
  return exit_status::kSuccess;
}

}  // namespace

Command AddNodesCommand(CLI::App& app) {
  auto release = std::make_shared<std::optional<int>>();
  CLI::App* nodes = app.add_subcommand(
      "nodes", "Show the node table (node, room, option, state), or free one node's claim");
  AddNumberOption(*nodes, "--release", {"--release", "a node number", 0, 32767},
                  [release](int node) { *release = node; },
                  "Free the claim of node N, once you have made sure that node is idle")
      ->option_text("N");
  auto job = [release](const CliContext& context, const DoorDir& door) {
    // The test asks whether a number was given, not what it is, so --release 0 frees node 0
    // instead of listing.
    return *release ? ReleaseNode(context, door, **release) : ListNodes(context, door);
  };
  return {nodes, job};
}

}  // namespace vak
