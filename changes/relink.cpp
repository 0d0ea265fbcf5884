#include "changes/relink.h"

#include "changes/room_bytes.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"
#include "text/number_rule.h"

namespace vak {

bool RelinkLines(RoomLines& lines, const LinkRewrite& rewrite) {
  bool changed = false;
  for (const OptionLines& option : FindRoomOptions(lines)) {
    if (option.linkLine >= lines.size()) break;  // cut short by the end of the file
    std::string& line = lines[option.linkLine];
    std::optional<std::string> link = rewrite(line);
    if (link && *link != line) {
      line = std::move(*link);
      changed = true;
    }
  }
  return changed;
}

namespace {

// Bytes that SplitRoomBytes and RoomFileBytes give back unchanged: no
// Ctrl-Z, every CR followed by LF, the last line ended too. (A lone LF
// belongs to its line and is written back as it is.)
bool InWrittenForm(std::string_view bytes) {
  if (!bytes.ends_with("\r\n") || bytes.find('\x1a') != std::string_view::npos) return false;
  for (size_t cr = bytes.find('\r'); cr != std::string_view::npos; cr = bytes.find('\r', cr + 1))
    if (cr + 1 == bytes.size() || bytes[cr + 1] != '\n') return false;
  return true;
}

}  // namespace

std::optional<std::string> RelinkedBytes(std::string_view bytes, const LinkRewrite& rewrite,
                                         std::string_view onlyLink) {
  // A link line is never the first line, so a CR LF always comes before it.
  if (!onlyLink.empty() && InWrittenForm(bytes) &&
      bytes.find("\r\n" + std::string(onlyLink) + "\r\n") == std::string_view::npos)
    return std::nullopt;
  RoomLines lines = SplitRoomBytes(bytes);
  RelinkLines(lines, rewrite);
  std::string rewritten = RoomFileBytes(lines);
  if (rewritten == bytes) return std::nullopt;
  return rewritten;
}

bool RelinkRoom(const DoorDir& door, const std::string& spelling, const LinkRewrite& rewrite,
                ChangeSet& changes, std::string_view onlyLink) {
  std::string bytes;
  ReadExactFile(door, spelling, bytes);
  std::optional<std::string> rewritten = RelinkedBytes(bytes, rewrite, onlyLink);
  if (!rewritten) return false;
  // Asked only of the few rooms rewritten: the new file keeps the old
  // one's permission bits, and a read-only room stays as it is.
  std::optional<mode_t> mode = ExactFileMode(door, spelling);
  if (!mode) throw RunTimeError(dos::kFileNotFound);
  changes.Replace(spelling, *mode, *rewritten);
  return true;
}

size_t RelinkAllRooms(const DoorDir& door, const RoomDirectory& rooms, RoomNumber from,
                      RoomNumber to, int16_t count, ChangeSet& changes,
                      ChangeProgress& progress) {
  const std::string fromText = FormatInteger(from);
  const std::string toText = FormatInteger(to);
  LinkRewrite rewrite = [&](std::string_view link) -> std::optional<std::string> {
    if (LinkLineIs(link, from)) return toText;
    return std::nullopt;
  };
  // The room from itself is deleted, not rewritten.
  size_t staged = 0;
  const size_t total = count > 0 ? static_cast<size_t>(count) : 0;
  for (long room = 1; room <= count; ++room) {
    progress.Step(static_cast<size_t>(room - 1), total);
    if (room != from && rooms.Exists(room) &&
        RelinkRoom(door, rooms.Spelling(room), rewrite, changes, fromText))
      ++staged;
  }
  progress.Step(total, total);
  return staged;
}

}  // namespace vak
