/*
 * Writes a finished DoorCheck as text lines or as one JSON object per line, each form ending in a
 * summary. Both forms walk the findings through ForEachFinding and share Detail and CountsByKind,
 * so their wording and the order of their counts agree. The counts come from a second walk, after
 * the findings are written.
 */
#include "cli/check_report.h"

#include <map>

#include <nlohmann/json.hpp>

#include "cli/diagnostic.h"
#include "cli/json_line.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// Gives "room 12, option 3 (file)" when room and option are set, and the bare file name when
// neither is.
std::string Where(const Finding& finding) {
  std::string where;
  if (finding.room) where = "room " + FormatInteger(*finding.room);
  if (finding.option) where += ", option " + FormatInteger(*finding.option);
  if (where.empty()) return Printable(finding.file);
  return where + " (" + Printable(finding.file) + ")";
}

// The words of a finding: those of the link kinds and of orphans are made
// here, from the link and the door.
std::string Detail(const Finding& finding, const DoorCheck& check) {
  // finding.detail is appended with nothing in between, so for the link kinds it must bring its
  // own leading separator or be empty.
  const std::string to = "links to room " + FormatInteger(finding.link);
  switch (finding.kind) {
    case FindingKind::kMissingRoom:
      return to + ", which has no file" + finding.detail;
    case FindingKind::kLinkAboveCount:
      // A check without a room count prints 0 here.
      return to + ", above the count of " + FormatInteger(check.roomCount.value_or(0)) +
             finding.detail;
    case FindingKind::kNegativeLink:
    case FindingKind::kInexactLink:
      return to + finding.detail;
    case FindingKind::kOrphan:
      return check.entranceExists ? "no chain of options from room 1 leads here"
                                  : "room 1 does not exist, so no room can be reached";
    default:
      return finding.detail;
  }
}

// The room a link kind's link leads to, for scripts that follow it up.
nlohmann::ordered_json Target(const Finding& finding) {
  // Kinds without a link give null, so every finding's JSON object has the target key.
  switch (finding.kind) {
    case FindingKind::kMissingRoom:
    case FindingKind::kLinkAboveCount:
    case FindingKind::kNegativeLink:
    case FindingKind::kInexactLink:
      return finding.link;
    default:
      return nullptr;
  }
}

// Counts by kind, in the order of the kinds' list.
std::vector<std::pair<std::string_view, long>> CountsByKind(const DoorCheck& check) {
  // The map sorts by enum value; the loop over kFindingNames then sets the printed order and
  // leaves out kinds that were not found. A kind missing from that list would drop out of the
  // counts.
  std::map<FindingKind, long> counts;
  check.ForEachFinding([&](const Finding& finding) { ++counts[finding.kind]; });
  std::vector<std::pair<std::string_view, long>> ordered;
  for (const auto& [kind, name] : kFindingNames)
    if (counts.count(kind)) ordered.emplace_back(name, counts[kind]);
  return ordered;
}

std::string SummaryText(const DoorCheck& check) {
  std::string text = "checked " + FormatInteger(check.roomsRead) +
                     (check.roomsRead == 1 ? " room: " : " rooms: ");
  const size_t findings = check.FindingCount();
  if (findings == 0) return text + "no findings";
  // Three findings of two kinds read "3 findings (2 first, 1 second)", with the kinds' names in
  // place of first and second.
  text += FormatInteger(long(findings)) + (findings == 1 ? " finding (" : " findings (");
  bool first = true;
  for (const auto& [name, count] : CountsByKind(check)) {
    if (!first) text += ", ";
    text += FormatInteger(count) + " " + std::string(name);
    first = false;
  }
  return text + ")";
}

template <typename Number>
nlohmann::ordered_json Nullable(const std::optional<Number>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

void WriteCheckText(std::ostream& out, const DoorCheck& check) {
  check.ForEachFinding([&](const Finding& finding) {
    // Only the text form passes its strings through Printable; the JSON form hands them to
    // WriteJsonLine as they are.
    out << FindingName(finding.kind) << ": " << Where(finding) << ": "
        << Printable(Detail(finding, check)) << "\n";
  });
  out << SummaryText(check) << "\n";
}

void WriteCheckJson(std::ostream& out, const DoorCheck& check) {
  check.ForEachFinding([&](const Finding& finding) {
    WriteJsonLine(out, {{"kind", FindingName(finding.kind)},
                        {"room", Nullable(finding.room)},
                        {"option", Nullable(finding.option)},
                        {"file", finding.file.empty() ? nlohmann::ordered_json(nullptr)
                                                      : nlohmann::ordered_json(finding.file)},
                        {"target", Target(finding)},
                        {"detail", Detail(finding, check)}});
  });
  // Made an object from the start, so a door without findings writes {} and not null.
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (const auto& [name, count] : CountsByKind(check)) counts[std::string(name)] = count;
  WriteJsonLine(out, {{"kind", "summary"},
                      {"rooms", check.roomsRead},
                      {"findings", check.FindingCount()},
                      {"counts", counts}});
}

std::string FindingKindsHelp() {
  std::string help = "Finding kinds:";
  size_t column = help.size();
  for (const auto& [kind, name] : kFindingNames) {
    // The added 1 is the space before the name, which keeps lines within 78 columns. A new line
    // starts with one space, hence column 1, and the name's own space makes the indent two.
    if (column + name.size() + 1 > 78) {
      help += "\n ";
      column = 1;
    }
    help += " " + std::string(name);
    column += name.size() + 1;
  }
  return help;
}

}  // namespace vak
