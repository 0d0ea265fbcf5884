// The site's pages beside the rooms: the contents (index.html), the
// authors and the map, and the name the whole site goes by.
#pragma once

#include <string>
#include <vector>

#include "store/room_file.h"
#include "store/sysop_names.h"

namespace vak {

inline constexpr std::string_view kIndexPageName = "index.html";
inline constexpr std::string_view kAuthorsPageName = "authors.html";
inline constexpr std::string_view kMapPageName = "map.html";

// What the contents need of a room with a page.
struct ContentsRoom {
  RoomNumber room = 0;
  std::string title;   // room text, without the colour pairs
  std::string author;  // room text
  std::vector<RoomNumber> leadsTo;  // the rooms with pages its options lead to, in order
};

// "DOORTITLE on BBSNAME", either alone, or the entrance's title (UTF-8)
// when the names file names neither; "The adventure" when there is none.
std::string SiteName(const DoorNames& names, const std::string& entranceTitle);

// The rooms as a reader meets them: breadth first from room 1, options in
// their order; `reachable` of them are reached from room 1, the rest
// follow in room order. `rooms` are in room order.
std::vector<const ContentsRoom*> ReadingOrder(const std::vector<ContentsRoom>& rooms,
                                              size_t& reachable);

size_t AuthorCount(const std::vector<ContentsRoom>& rooms);

std::string IndexPageHtml(const std::string& siteName, const std::vector<ContentsRoom>& rooms);
std::string AuthorsPageHtml(const std::string& siteName, const std::vector<ContentsRoom>& rooms);
// `svg` is the map's inline picture; it draws `roomsDrawn` of `roomCount`.
std::string MapPageHtml(const std::string& siteName, const std::string& svg, size_t roomsDrawn,
                        size_t roomCount);

}  // namespace vak
