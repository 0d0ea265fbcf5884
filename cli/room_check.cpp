#include "cli/room_check.h"

#include "changes/shown_options.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

// The lines a room holds, as every change to a room reads them.
constexpr size_t kMaxRoomLines = 100;

struct RoomAt {
  RoomNumber room;
  const std::string& fileName;
  FindingList& findings;

  void Add(FindingKind kind, std::string detail) {
    findings.push_back({kind, room, std::nullopt, fileName, std::move(detail)});
  }
  void AddLink(FindingKind kind, int option, RoomNumber link, std::string detail = "") {
    findings.push_back(
        {kind, room, static_cast<int16_t>(option), fileName, std::move(detail), link});
  }
};

std::string LineNumber(size_t index) {
  return "line " + FormatInteger(static_cast<long>(index + 1));
}

// A line end of LF alone joins two lines into one for the door's nodes; a
// longer line loses its end there. Each is said once per room, at its
// first line.
void CheckLines(RoomAt& at, const RoomLines& lines) {
  std::optional<size_t> loneLf, longLine;
  size_t longLines = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!loneLf && lines[i].find('\n') != std::string::npos) loneLf = i;
    if (lines[i].size() > kMaxTextLength) {
      if (!longLine) longLine = i;
      ++longLines;
    }
  }
  if (loneLf) at.Add(FindingKind::kLoneLf, LineNumber(*loneLf) + " ends with LF alone, not CR LF");
  if (longLine)
    at.Add(FindingKind::kLongLine,
           LineNumber(*longLine) + " has " + FormatInteger(long(lines[*longLine].size())) +
               " characters, more than 255 (" + FormatInteger(long(longLines)) +
               (longLines == 1 ? " such line)" : " such lines)"));
  if (lines.size() > kMaxRoomLines)
    at.Add(FindingKind::kTooManyLines,
           FormatInteger(long(lines.size())) + " lines, more than 100");
  if (lines.size() < kHeaderLines)
    at.Add(FindingKind::kShortHeader,
           FormatInteger(long(lines.size())) + " lines, fewer than the 4 of the header");
  // A marker line with nothing after it: an option begun and never given
  // its label and link, which no caller can take.
  if (lines.size() > kHeaderLines && lines.back() == kOptionMarker)
    at.Add(FindingKind::kUnfinishedOption,
           LineNumber(lines.size() - 1) + ", the last, is an option's marker with no label or "
                                          "link line after it");
}

// Said of a link line that the display follows but a renumbering, which
// compares the line's whole text, would pass over.
std::string InexactNote(const std::string& line, RoomNumber link) {
  if (LinkLineIs(line, link)) return "";
  return "; its line \"" + line + "\" is not written as renumbering writes " +
         FormatInteger(link) + ", so a delete or compaction leaves it alone";
}

}  // namespace

void CheckRoom(const RoomCheckDoor& door, RoomNumber room, const std::string& fileName,
               const RoomLines& lines, ShownOptionFinder& finder,
               std::vector<RoomNumber>& targets, FindingList& findings) {
  RoomAt at{room, fileName, findings};
  CheckLines(at, lines);
  targets.clear();
  const std::vector<ShownOptionLink>& options = finder.Find(lines);
  for (size_t i = 0; i < options.size(); ++i) {
    const int option = static_cast<int>(i + 1);
    const std::string& line = lines[options[i].where.linkLine];
    const OptionTarget target = options[i].target;
    if (target.kind == LinkKind::kBroken) {
      at.AddLink(FindingKind::kBadLink, option, 0, "link line \"" + line + "\" is not a number");
      continue;
    }
    if (target.kind == LinkKind::kUnwritten) continue;  // a page not written yet
    const RoomNumber link = target.room;
    if (link < 0) {
      at.AddLink(FindingKind::kNegativeLink, option, link);
    } else if (door.roomCount && link > *door.roomCount) {
      at.AddLink(FindingKind::kLinkAboveCount, option, link, InexactNote(line, link));
    } else if (!door.rooms.Exists(link)) {
      at.AddLink(FindingKind::kMissingRoom, option, link, InexactNote(line, link));
    } else {
      if (!LinkLineIs(line, link))
        at.AddLink(FindingKind::kInexactLink, option, link, InexactNote(line, link));
      targets.push_back(link);
    }
  }
}

}  // namespace vak
