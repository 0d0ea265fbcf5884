// What `check` reports: one finding per fault of the door, each of a kind
// with a stable name that scripts match on.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "store/room_file.h"

namespace vak {

enum class FindingKind {
  kMissingRoom,       // a link to a number in 1..count with no room
  kLinkAboveCount,    // a link above the count
  kBadLink,           // a link line that is not a number: the option is broken
  kNegativeLink,      // a link below 0
  kInexactLink,       // a link the display follows but renumbering would not rewrite
  kOrphan,            // a room no chain of options from room 1 reaches
  kGap,               // a number in 1..count with no room file (a notice)
  kStrayRoom,         // a room above the count, which the browser cannot open by number
  kTwoSpellings,      // two files for one room or one data file
  kLoneLf,            // lines ended by LF alone, which the door's nodes run together
  kLongLine,          // a line the door's nodes cut at 255 characters
  kTooManyLines,      // more than the 100 lines a room holds
  kShortHeader,       // fewer than the four header lines
  kUnreadableRoom,    // a room file that cannot be read
  kLinkedRoom,        // a room file that is a symbolic link, which publish, export and map refuse
  kUnfinishedOption,  // a room ending in an option's marker line with no label or link after it
  kBadCountFile,      // a count file that is missing, not numbers, or short
  kNoSysopNames,      // no first or last name of the sysop
  kNoNodeTable,       // no NODES.VAK
  kStaleClaim,        // a claim on a room gone or an option no longer 0
  kBadNodeTable,      // a node table without "END"
  kLeftoverWorkFile,  // a work file of vakedit that no running copy holds
};

inline constexpr std::array<std::pair<FindingKind, std::string_view>, 22> kFindingNames{{
    {FindingKind::kMissingRoom, "missing-room"},
    {FindingKind::kLinkAboveCount, "link-above-count"},
    {FindingKind::kBadLink, "bad-link"},
    {FindingKind::kNegativeLink, "negative-link"},
    {FindingKind::kInexactLink, "inexact-link"},
    {FindingKind::kOrphan, "orphan"},
    {FindingKind::kGap, "gap"},
    {FindingKind::kStrayRoom, "stray-room"},
    {FindingKind::kTwoSpellings, "two-spellings"},
    {FindingKind::kLoneLf, "lone-lf"},
    {FindingKind::kLongLine, "long-line"},
    {FindingKind::kTooManyLines, "too-many-lines"},
    {FindingKind::kShortHeader, "short-header"},
    {FindingKind::kUnreadableRoom, "unreadable-room"},
    {FindingKind::kLinkedRoom, "linked-room"},
    {FindingKind::kUnfinishedOption, "unfinished-option"},
    {FindingKind::kBadCountFile, "bad-count-file"},
    {FindingKind::kNoSysopNames, "no-sysop-names"},
    {FindingKind::kNoNodeTable, "no-node-table"},
    {FindingKind::kStaleClaim, "stale-claim"},
    {FindingKind::kBadNodeTable, "bad-node-table"},
    {FindingKind::kLeftoverWorkFile, "leftover-work-file"},
}};

std::string_view FindingName(FindingKind kind);

// A notice tells the sysop of something that is no fault on its own: a
// gap is left by every deletion until the rooms are compacted, and a
// node's new page stands at a number with no file while it is renamed in.
// Notices alone leave check's exit status 0 and are nothing for repair
// to mend.
constexpr bool IsNotice(FindingKind kind) { return kind == FindingKind::kGap; }

// Small, since a broken door of 30,000 rooms may have thousands: the words
// of the link kinds are made when the finding is printed.
struct Finding {
  FindingKind kind;
  std::optional<RoomNumber> room;
  std::optional<int16_t> option;
  std::string file;    // the file the finding is about, as spelled on disk
  std::string detail;  // for the link kinds, only what follows their words
  RoomNumber link = 0;  // for the link kinds, the room the link leads to
};

}  // namespace vak

namespace vak {

// A broken door's findings are many: a deque grows without copying them.
using FindingList = std::deque<Finding>;

}  // namespace vak
