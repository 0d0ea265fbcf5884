// What find looks for in one room, and what it found: the text matched as
// a caller sees it on the page (body lines by the display's own walk, the
// sysop's names put in, colour and unknown codes gone; the title, the
// author and the option labels as shown, markup characters included), all
// of it turned from the PC's characters into UTF-8.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/room_file.h"
#include "store/sysop_names.h"

namespace re2 {
class RE2;
}

namespace vak {

// Where in a room text is looked for; a set of these as bits.
enum class RoomPart : uint8_t { kTitle = 1, kAuthor = 2, kBody = 4, kOptions = 8 };
inline constexpr uint8_t kEveryRoomPart = 15;

// The part named as the command line names it ("title", "author", "body",
// "options"), or nothing.
std::optional<RoomPart> RoomPartNamed(std::string_view name);
std::string_view RoomPartName(RoomPart part);

// A header line or a label as the page shows it (up to 255 characters),
// in UTF-8.
std::string ShownText(std::string_view bytes);
// Appends room text as UTF-8, every byte its glyph.
void AppendShownText(std::string& out, std::string_view bytes);

struct SearchRequest {
  std::string text;  // empty: no text is looked for
  bool regex = false;
  bool caseSensitive = false;
  uint8_t parts = kEveryRoomPart;
  std::optional<std::string> author;   // the author line, case-blind
  std::optional<std::time_t> changedSince;
  bool unwritten = false;  // only rooms with an option not written yet
};

// One line where the text stands: the part, which line of the file (body)
// or which option as the page numbers them, the line as shown in UTF-8,
// and where in it each match stands (byte offsets, begin and end).
struct SearchMatch {
  RoomPart part = RoomPart::kBody;
  size_t number = 0;  // the file's line (from 1) or the option (from 1); 0 for title, author
  std::string text;
  std::vector<std::pair<size_t, size_t>> spans;
};

// A room every filter let through.
struct RoomFound {
  RoomNumber room = 0;
  // The header lines as the page shows them (at most 255 of the PC's
  // characters): ShownText gives their UTF-8.
  std::string title;
  std::string author;
  std::time_t time = 0;
  std::vector<SearchMatch> matches;
};

// A request made ready: its patterns compiled once, then asked of room
// after room. One thread at a time: it keeps its work buffers from room to
// room, and a search on several threads gives each its own copy.
class RoomSearch {
 public:
  // Throws std::invalid_argument naming a pattern that is no pattern,
  // with RE2's words for why.
  RoomSearch(const SearchRequest& request, SysopNames names);
  ~RoomSearch();
  // A copy compiles the patterns anew: each worker of a search takes one,
  // since threads sharing one pattern queue on the lock of its match cache.
  RoomSearch(const RoomSearch& other);
  RoomSearch& operator=(const RoomSearch&) = delete;

  const SearchRequest& request() const { return request_; }
  // Whether a room of this file time can be found at all (before its
  // file is read).
  bool TimeLetsThrough(std::time_t time) const;
  // The room found in these lines, or nothing when a filter keeps it out.
  std::optional<RoomFound> Search(RoomNumber room, const RoomLines& lines,
                                  std::time_t time) const;

 private:
  bool AuthorLetsThrough(std::string_view authorUtf8) const;
  void Match(RoomPart part, size_t number, std::string_view text, RoomFound& found) const;

  SearchRequest request_;
  SysopNames sysopNames_;  // as VAK.CFG spells them, for a copy
  SysopNames names_;       // in UTF-8
  std::unique_ptr<re2::RE2> text_;
  std::unique_ptr<re2::RE2> author_;
  // Where each line the text may stand in lies in shown_.
  struct ShownPlace {
    RoomPart part;
    size_t number;
    size_t begin;
    size_t end;
  };
  mutable std::string shown_;
  mutable std::string line_;
  mutable std::vector<ShownPlace> places_;
};

}  // namespace vak
