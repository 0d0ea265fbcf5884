// `vakedit publish`: the adventure as a static web site. index.html holds
// the contents, authors.html the authors and map.html the map; every room
// of 1 to the count has its page; one style sheet; no script anywhere.
#pragma once

#include <ostream>
#include <string>

#include "platform/doorfs/door_dir.h"
#include "store/change_outcome.h"

namespace vak {

struct PublishOptions {
  // A private site for the sysop: the map's marks and legend (orphans,
  // rooms above the count, pages being written) and the pages' notes on
  // links above the count, which callers are not shown.
  bool sysopMarks = false;
  // The room pages made one at a time in room order, rather than several
  // at once: the same site, more slowly (to compare the two).
  bool oneAtATime = false;
};

struct PublishResult {
  std::string refusal;  // why nothing was published, or ""
  size_t pages = 0;     // room pages written
  size_t authors = 0;
  double mapSeconds = 0;  // the map page's reading and layout
};

// Writes the site into a new folder beside `outdir` and puts it in place.
// A refusal changes nothing. Throws SiteError or RunTimeError when a file
// cannot be read or written; the previous site is then left as it was.
// The progress counts a unit a room page, then as many for the map, which
// reads every room again before its layout (one unit for a door of no
// rooms); it ends once the site is in place.
PublishResult PublishSite(const DoorDir& door, const std::string& outdir,
                          std::ostream& diagnostics, const PublishOptions& options = {},
                          ChangeProgress& progress = NoProgress());

}  // namespace vak
