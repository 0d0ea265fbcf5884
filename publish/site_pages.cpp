#include "publish/site_pages.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "map/room_summary.h"
#include "publish/page_text.h"
#include "publish/room_page.h"
#include "text/number_rule.h"

namespace vak {

namespace {

std::string Escaped(std::string_view utf8) {
  std::string html;
  AppendEscapedText(html, utf8);
  return html;
}

void AppendRoomLink(std::string& html, const ContentsRoom& room) {
  html += "<a href=\"";
  html += RoomPageName(room.room);
  html += "\"><span class=\"number\">";
  html += FormatInteger(room.room);
  html += "</span>";
  if (!room.title.empty()) {
    html += ' ';
    AppendEscapedText(html, Utf8OfRoomText(room.title));
  }
  html += "</a>";
}

void AppendAuthorName(std::string& html, std::string_view author) {
  if (author.empty()) {
    html += "(no name)";
  } else {
    AppendEscapedText(html, Utf8OfRoomText(author));
  }
}

// Each room of the list: its number and title linking to its page, and
// its author.
std::string ContentsList(const std::vector<const ContentsRoom*>& rooms, size_t from, size_t to) {
  std::string html = "<ul class=\"rooms\">\n";
  for (size_t i = from; i < to; ++i) {
    html += "<li>";
    AppendRoomLink(html, *rooms[i]);
    html += " by ";
    AppendAuthorName(html, rooms[i]->author);
    html += "</li>\n";
  }
  return html + "</ul>\n";
}

std::string PageClosing(std::string html) {
  html += "</main>\n";
  html += PageEnd();
  return html;
}

}  // namespace

std::string SiteName(const DoorNames& names, const std::string& entranceTitle) {
  std::string door = Utf8OfRoomText(names.doorTitle);
  std::string board = Utf8OfRoomText(names.boardName);
  if (!door.empty() && !board.empty()) return door + " on " + board;
  if (!door.empty()) return door;
  if (!board.empty()) return board;
  return entranceTitle.empty() ? "The adventure" : entranceTitle;
}

std::vector<const ContentsRoom*> ReadingOrder(const std::vector<ContentsRoom>& rooms,
                                              size_t& reachable) {
  std::unordered_map<RoomNumber, const ContentsRoom*> byNumber;
  for (const ContentsRoom& room : rooms) byNumber.emplace(room.room, &room);
  std::vector<const ContentsRoom*> order;
  std::unordered_set<RoomNumber> reached;
  if (auto entrance = byNumber.find(kEntrance); entrance != byNumber.end()) {
    order.push_back(entrance->second);
    reached.insert(kEntrance);
  }
  for (size_t next = 0; next < order.size(); ++next) {
    for (RoomNumber target : order[next]->leadsTo) {
      auto room = byNumber.find(target);
      if (room == byNumber.end() || !reached.insert(target).second) continue;
      order.push_back(room->second);
    }
  }
  reachable = order.size();
  for (const ContentsRoom& room : rooms) {
    if (!reached.count(room.room)) order.push_back(&room);
  }
  return order;
}

size_t AuthorCount(const std::vector<ContentsRoom>& rooms) {
  std::vector<std::string_view> authors;
  for (const ContentsRoom& room : rooms) authors.push_back(room.author);
  std::sort(authors.begin(), authors.end());
  return static_cast<size_t>(std::unique(authors.begin(), authors.end()) - authors.begin());
}

std::string IndexPageHtml(const std::string& siteName, const std::vector<ContentsRoom>& rooms) {
  size_t reachable = 0;
  std::vector<const ContentsRoom*> order = ReadingOrder(rooms, reachable);
  std::string html = PageHead(siteName) + "<main>\n<h1>" + Escaped(siteName) + "</h1>\n";
  if (reachable > 0) html += "<p><a href=\"" + RoomPageName(kEntrance) + "\">Start reading</a></p>\n";
  html += "<p>" + CountWords(rooms.size(), "room", "rooms") + ", written by " +
          CountWords(AuthorCount(rooms), "author", "authors") + ". See the <a href=\"" +
          std::string(kMapPageName) + "#room1\">map</a> and the <a href=\"" +
          std::string(kAuthorsPageName) + "\">authors</a>.</p>\n";
  if (reachable > 0) html += "<h2>Contents</h2>\n" + ContentsList(order, 0, reachable);
  if (reachable < order.size()) html += "<h2>Other rooms</h2>\n" + ContentsList(order, reachable, order.size());
  return PageClosing(std::move(html));
}

std::string AuthorsPageHtml(const std::string& siteName, const std::vector<ContentsRoom>& rooms) {
  std::map<std::string_view, std::vector<const ContentsRoom*>> byAuthor;
  for (const ContentsRoom& room : rooms) byAuthor[room.author].push_back(&room);
  std::vector<std::pair<std::string_view, std::vector<const ContentsRoom*>>> entries(
      byAuthor.begin(), byAuthor.end());
  // Most rooms first; the map keeps authors of as many rooms in name order.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.second.size() > b.second.size();
  });
  std::string html = PageHead("Authors - " + siteName) + "<main>\n<h1>Authors of " +
                     Escaped(siteName) + "</h1>\n<p>" +
                     CountWords(entries.size(), "author", "authors") + ", most rooms first.</p>\n";
  for (const auto& [author, written] : entries) {
    html += "<h2>";
    AppendAuthorName(html, author);
    html += ", " + CountWords(written.size(), "room", "rooms") + "</h2>\n<ul class=\"rooms\">\n";
    for (const ContentsRoom* room : written) {
      html += "<li>";
      AppendRoomLink(html, *room);
      html += "</li>\n";
    }
    html += "</ul>\n";
  }
  return PageClosing(std::move(html));
}

std::string MapPageHtml(const std::string& siteName, const std::string& svg, size_t roomsDrawn,
                        size_t roomCount) {
  std::string html = PageHead("Map - " + siteName) + "<main>\n<h1>Map of " + Escaped(siteName) +
                     "</h1>\n";
  if (roomsDrawn < roomCount) {
    html += "<p>The map shows the " + CountWords(roomsDrawn, "room", "rooms") +
            " nearest the entrance; the <a href=\"" + std::string(kIndexPageName) +
            "\">contents</a> list all " + FormatInteger(static_cast<long>(roomCount)) + ".</p>\n";
  }
  // Focusable, so a keyboard can scroll it.
  return PageClosing(html + "<div class=\"map\" role=\"region\" aria-label=\"The map\" tabindex=\"0\">\n" +
                     svg + "</div>\n");
}

}  // namespace vak
