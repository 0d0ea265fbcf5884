// `vakedit publish`: the adventure as a static web site. index.html names
// the entrance, counts rooms and authors and shows the map; every room of
// 1 to the count has its page; one style sheet; no script anywhere.
#pragma once

#include <ostream>
#include <string>

#include "platform/doorfs/door_dir.h"

namespace vak {

struct PublishResult {
  std::string refusal;  // why nothing was published, or ""
  size_t pages = 0;     // room pages written
  size_t authors = 0;
  double mapSeconds = 0;  // the index map's reading and layout
};

// Writes the site into a new folder beside `outdir` and puts it in place.
// A refusal changes nothing. Throws SiteError or RunTimeError when a file
// cannot be read or written; the previous site is then left as it was.
PublishResult PublishSite(const DoorDir& door, const std::string& outdir,
                          std::ostream& diagnostics);

}  // namespace vak
