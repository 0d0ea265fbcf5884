#include "cli/check_report.h"

#include <map>

#include <nlohmann/json.hpp>

#include "console/number_rule.h"

namespace vak {

namespace {

// Callers and hostile files choose these bytes: none of them may act on
// the sysop's terminal.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '?';
  return shown;
}

std::string Where(const Finding& finding) {
  std::string where;
  if (finding.room) where = "room " + FormatInteger(*finding.room);
  if (finding.option) where += ", option " + FormatInteger(*finding.option);
  if (where.empty()) return Printable(finding.file);
  return where + " (" + Printable(finding.file) + ")";
}

// Counts by kind, in the order of the kinds' list.
std::vector<std::pair<std::string_view, long>> CountsByKind(const DoorCheck& check) {
  std::map<FindingKind, long> counts;
  for (const Finding& finding : check.findings) ++counts[finding.kind];
  std::vector<std::pair<std::string_view, long>> ordered;
  for (const auto& [kind, name] : kFindingNames)
    if (counts.count(kind)) ordered.emplace_back(name, counts[kind]);
  return ordered;
}

std::string SummaryText(const DoorCheck& check) {
  std::string text = "checked " + FormatInteger(check.roomsRead) +
                     (check.roomsRead == 1 ? " room: " : " rooms: ");
  if (check.findings.empty()) return text + "no findings";
  text += FormatInteger(long(check.findings.size())) +
          (check.findings.size() == 1 ? " finding (" : " findings (");
  bool first = true;
  for (const auto& [name, count] : CountsByKind(check)) {
    if (!first) text += ", ";
    text += FormatInteger(count) + " " + std::string(name);
    first = false;
  }
  return text + ")";
}

nlohmann::ordered_json Nullable(const std::optional<int>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Invalid UTF-8 in a file name or a room's line becomes U+FFFD instead
// of stopping the report.
void WriteJsonLine(std::ostream& out, const nlohmann::ordered_json& object) {
  out << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace

void WriteCheckText(std::ostream& out, const DoorCheck& check) {
  for (const Finding& finding : check.findings)
    out << FindingName(finding.kind) << ": " << Where(finding) << ": " << Printable(finding.detail)
        << "\n";
  out << SummaryText(check) << "\n";
}

void WriteCheckJson(std::ostream& out, const DoorCheck& check) {
  for (const Finding& finding : check.findings) {
    std::optional<int> room;
    if (finding.room) room = *finding.room;
    WriteJsonLine(out, {{"kind", FindingName(finding.kind)},
                        {"room", Nullable(room)},
                        {"option", Nullable(finding.option)},
                        {"file", finding.file.empty() ? nlohmann::ordered_json(nullptr)
                                                      : nlohmann::ordered_json(finding.file)},
                        {"detail", finding.detail}});
  }
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (const auto& [name, count] : CountsByKind(check)) counts[std::string(name)] = count;
  WriteJsonLine(out, {{"kind", "summary"},
                      {"rooms", check.roomsRead},
                      {"findings", check.findings.size()},
                      {"counts", counts}});
}

std::string FindingKindsHelp() {
  std::string help = "Finding kinds:";
  size_t column = help.size();
  for (const auto& [kind, name] : kFindingNames) {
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
