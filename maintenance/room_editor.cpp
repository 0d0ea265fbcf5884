// The room editor: a menu of seven items, each changing one line of the
// room on screen. The room is read whole as lines, and read again just
// before the one line is written back, since a node may have committed a
// page into this room while the sysop was typing.
#include "maintenance/room_editor.h"

#include <optional>

#include "console/own_message.h"
#include "screens/program_lock_screen.h"
#include "screens/renumbered_rooms.h"
#include "text/number_rule.h"

namespace vak {

namespace {

constexpr int16_t kMenuItems = 7;

struct LineChange {
  size_t index = 0;   // 0-based line of the room file
  std::string shown;  // what the line held when the sysop saw it
  std::string text;   // what it becomes
};

// A line the file may not have (a short header, an option cut short).
std::string LineOrEmpty(const RoomLines& lines, size_t index) {
  return index < lines.size() ? lines[index] : std::string();
}

void WriteMenu(Console& console) {
  for (std::string_view item :
       {" (1) Change Title Color", " (2) Change Title", " (3) Change Author Color",
        " (4) Change Author", " (5) Edit Line", " (6) Edit Label", " (7) Edit Link"}) {
    console.WriteText(item);
    console.WriteLineEnd();
  }
}

void WriteCurrent(Console& console, std::string_view label, std::string_view text) {
  console.WriteText(label);
  console.WriteGlyphs(text);
  console.WriteLineEnd();
}

std::string ReadNonEmptyLine(Console& console, std::string_view prompt) {
  for (;;) {
    console.WriteText(prompt);
    std::string entry = console.ReadTextLine();
    if (!entry.empty()) return entry;
  }
}

// A lower-case a-f becomes that one capital, as the page entry stores it;
// anything else is stored as typed.
std::string ColourEntry(std::string entry) {
  if (entry[0] >= 'a' && entry[0] <= 'f') return std::string(1, static_cast<char>(entry[0] - 32));
  return entry;
}

LineChange ChangeHeaderColour(Console& console, const RoomLines& lines, size_t index,
                              std::string_view field) {
  LineChange change{index, LineOrEmpty(lines, index), {}};
  WriteCurrent(console, " Current " + std::string(field) + " Color : ", change.shown);
  change.text = ColourEntry(
      ReadNonEmptyLine(console, " Enter " + std::string(field) + " Color (1-9)(A-F) : "));
  return change;
}

LineChange ChangeHeaderText(Console& console, const RoomLines& lines, size_t index,
                            std::string_view field) {
  LineChange change{index, LineOrEmpty(lines, index), {}};
  WriteCurrent(console, " Current " + std::string(field) + " : ", change.shown);
  change.text = ReadNonEmptyLine(console, " Enter " + std::string(field) + " : ");
  return change;
}

// The first line that is an option marker as a whole, or the end.
size_t FirstMarkerLine(const RoomLines& lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == kOptionMarker) return i;
  return lines.size();
}

// The body is the lines between the header and the first line that is a
// marker as a whole, so a line holding text and a marker stays editable
// and the sysop can take the marker out. A room without body lines, or
// without such a marker, has nothing to edit.
std::optional<LineChange> EditBodyLine(Console& console, const RoomLines& lines) {
  size_t firstMarker = FirstMarkerLine(lines);
  if (firstMarker == lines.size() || firstMarker <= kHeaderLines) return std::nullopt;
  long last = static_cast<long>(firstMarker - kHeaderLines);
  int16_t k = 0;
  do {
    console.WriteText(" Enter line number to edit (1 - " + FormatInteger(last) + ") : ");
    k = console.ReadNumberLine();
    console.WriteLineEnd();
  } while (k <= 0 || k > last);
  LineChange change{static_cast<size_t>(k) + kHeaderLines - 1, {}, {}};
  change.shown = lines[change.index];
  console.WriteText(" Press ENTER not to change.  Current line : ");
  console.WriteLineEnd();
  console.WriteGlyphs(change.shown);
  console.WriteLineEnd();
  console.WriteLineEnd();
  console.WriteText(" Enter New line : ");
  console.WriteLineEnd();
  std::string entry = console.ReadTextLine();
  change.text = entry.empty() ? change.shown : entry;
  return change;
}

// Lists every option as callers see them numbered, labels and links as
// the file holds them, and reads the number of one; nothing when the room
// has no options.
std::optional<OptionLines> ChooseOption(Console& console, const RoomLines& lines) {
  std::vector<OptionLines> options = FindRoomOptions(lines);
  if (options.empty()) return std::nullopt;
  for (size_t i = 0; i < options.size(); ++i) {
    console.WriteText(" ( " + FormatInteger(static_cast<long>(i + 1)) + " ) ");
    console.WriteGlyphs(LineOrEmpty(lines, options[i].labelLine));
    console.WriteText("  Link: ");
    console.WriteGlyphs(LineOrEmpty(lines, options[i].linkLine));
    console.WriteLineEnd();
  }
  console.WriteLineEnd();
  int16_t choice = 0;
  do {
    console.WriteText(" Enter Label to edit : ");
    choice = console.ReadNumberLine();
  } while (choice < 1 || static_cast<size_t>(choice) > options.size());
  return options[static_cast<size_t>(choice) - 1];
}

std::optional<LineChange> EditLabel(Console& console, const RoomLines& lines) {
  std::optional<OptionLines> option = ChooseOption(console, lines);
  if (!option) return std::nullopt;
  LineChange change{option->labelLine, {}, {}};
  change.shown = LineOrEmpty(lines, change.index);
  console.WriteLineEnd();
  WriteCurrent(console, " Current Label : ", change.shown);
  do {
    console.WriteLineEnd();
    console.WriteText(" Enter new label : ");
    change.text = console.ReadTextLine();
  } while (change.text.empty());
  return change;
}

std::optional<LineChange> EditLink(Console& console, const RoomLines& lines) {
  std::optional<OptionLines> option = ChooseOption(console, lines);
  if (!option) return std::nullopt;
  LineChange change{option->linkLine, {}, {}};
  change.shown = LineOrEmpty(lines, change.index);
  console.WriteLineEnd();
  WriteCurrent(console, " Current Link : ", change.shown);
  console.WriteLineEnd();
  console.WriteText(" Enter new link : ");
  change.text = FormatInteger(console.ReadNumberLine());
  return change;
}

std::optional<LineChange> RunItem(Console& console, int16_t item, const RoomLines& lines) {
  switch (item) {
    case 1:
      return ChangeHeaderColour(console, lines, 0, "Title");
    case 2:
      return ChangeHeaderText(console, lines, 1, "Title");
    case 3:
      return ChangeHeaderColour(console, lines, 2, "Author");
    case 4:
      return ChangeHeaderText(console, lines, 3, "Author");
    case 5:
      return EditBodyLine(console, lines);
    case 6:
      return EditLabel(console, lines);
    default:
      return EditLink(console, lines);
  }
}

void WriteUnlessChanged(Session& session, const std::string& fileName, const LineChange& change);

// Writes the one change into the room as it now stands on disk, unless
// the line no longer holds what the sysop saw: then a node has written
// into the room meanwhile, and writing would undo its page's link. The
// line alone cannot tell that another copy of vakedit gave the number to
// another room (a colour line reads the same in most rooms): the change
// generation does, read under the lock, which a renumbering waits for.
void WriteChange(Session& session, BrowserState& state, const std::string& fileName,
                 const LineChange& change) {
  RunScreenWork(session, kEditRoomWriteNeeds, [&] {
    if (!ShowIfRoomsRenumbered(session, state)) WriteUnlessChanged(session, fileName, change);
  });
}

// The line guard: nothing written over a line a node changed meanwhile.
void WriteUnlessChanged(Session& session, const std::string& fileName, const LineChange& change) {
  RoomLines lines = ReadRoomLines(session.door, fileName);
  if (LineOrEmpty(lines, change.index) != change.shown) {
    ShowRefusal(session.console, " The room was changed meanwhile, so nothing was written. ");
    return;
  }
  if (lines.size() <= change.index) lines.resize(change.index + 1);
  lines[change.index] = change.text;
  WriteRoomLines(session.door, fileName, lines);
}

}  // namespace

void EditRoom(Session& session, BrowserState& state) {
  Console& console = session.console;
  console.WriteLineEnd();
  int16_t item = 0;
  do {
    WriteMenu(console);
    item = console.ReadNumberLine();
  } while (item > kMenuItems);
  std::string fileName = RoomFileName(state.currentRoom);
  RoomLines lines = ReadRoomLines(session.door, fileName);
  if (item <= 0) return;
  if (std::optional<LineChange> change = RunItem(console, item, lines))
    WriteChange(session, state, fileName, *change);
}

}  // namespace vak
