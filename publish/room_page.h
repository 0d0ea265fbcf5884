// One room as a web page that reads like the door's screen: the header
// as the page display draws it, the body with its colours and names, and
// each option a link to its room's page, or marked where it leads nowhere.
// The rows wrap on a narrow screen, where the title and author centre on
// the width there is.
#pragma once

#include <functional>
#include <string>

#include "store/room_file.h"
#include "store/sysop_names.h"

namespace vak {

// What a page needs to know of the rest of the site.
struct SiteRooms {
  int16_t roomCount = 0;
  std::function<bool(RoomNumber)> published;  // the room has a page
  std::string doorName;                       // UTF-8, for the pages' titles
  bool sysopMarks = false;                    // say where a link goes above the count
};

// "room12.html".
std::string RoomPageName(RoomNumber room);

std::string RoomPageHtml(RoomNumber room, const RoomLines& lines, const SysopNames& names,
                         const SiteRooms& site);

// The head of every page of the site, up to and including <body>.
std::string PageHead(std::string_view utf8Title);
// The links every page ends with, and the end of the page.
std::string_view PageEnd();

}  // namespace vak
