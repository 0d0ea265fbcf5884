#include "publish/publish_site.h"

#include <chrono>
#include <set>
#include <sstream>

#include "changes/room_directory.h"
#include "map/door_graph.h"
#include "map/map_render.h"
#include "map/room_summary.h"
#include "publish/page_text.h"
#include "publish/room_page.h"
#include "publish/site_folder.h"
#include "publish/site_style.h"
#include "store/room_count.h"
#include "store/sysop_names.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// The map as an inline picture whose boxes link to the room pages.
std::string IndexMap(const DoorDir& door, const SiteRooms& site, std::ostream& diagnostics,
                     size_t& roomsDrawn) {
  DoorGraph graph = ReadDoorGraph(door, MapScope{}, diagnostics);
  roomsDrawn = graph.rooms.size();
  MapStyle style;
  style.layout = LayoutFor(graph, false);
  style.roomLink = [&site](RoomNumber room) {
    return site.published(room) ? RoomPageName(room) : std::string();
  };
  std::string svg = RenderDoorGraph(graph, style);
  size_t start = svg.find("<svg");
  return start == std::string::npos ? std::string() : svg.substr(start);
}

std::string IndexHtml(const std::string& entranceTitle, const PublishResult& result,
                      size_t roomsDrawn, const std::string& map) {
  std::string html = PageHead("The adventure") + "<div class=\"index\">\n<h1>";
  AppendEscapedText(html, entranceTitle.empty() ? "The adventure" : entranceTitle);
  html += "</h1>\n<p>";
  if (result.pages > 0 && !entranceTitle.empty()) {
    html += "The adventure begins at <a href=\"" + RoomPageName(kEntrance) + "\">room 1, ";
    AppendEscapedText(html, entranceTitle);
    html += "</a>. ";
  }
  html += CountWords(result.pages, "room", "rooms") + ", written by " +
          CountWords(result.authors, "author", "authors") + ".</p>\n";
  if (roomsDrawn < result.pages) {
    html += "<p>The map shows the " + CountWords(roomsDrawn, "room", "rooms") +
            " nearest the entrance.</p>\n";
  }
  return html + "<div class=\"map\">\n" + map + "</div>\n</div>\n" + std::string(kPageEnd);
}

}  // namespace

PublishResult PublishSite(const DoorDir& door, const std::string& outdir,
                          std::ostream& diagnostics) {
  PublishResult result;
  result.refusal = SiteFolderRefusal(outdir, door.path());
  if (!result.refusal.empty()) return result;

  RoomDirectory directory(door);
  SiteRooms site;
  site.roomCount = ReadRoomCount(door).roomCount;
  site.published = [&](RoomNumber room) {
    return room >= 1 && room <= site.roomCount && directory.Exists(room);
  };
  // Without a names file the name markup shows nothing.
  SysopNames names =
      door.FileExists(kSysopNamesFileName) ? ReadSysopNames(door) : SysopNames{};

  SiteStaging staging(outdir);
  std::set<std::string> authors;
  std::string entranceTitle;
  for (RoomNumber room = 1; room > 0 && room <= site.roomCount; ++room) {
    if (!directory.Exists(room)) continue;
    RoomLines lines = ReadRoomLines(door, directory.Spelling(room), LinkRule::kRefused);
    staging.Write(RoomPageName(room), RoomPageHtml(room, lines, names, site));
    RoomSummary summary = SummariseRoom(lines);
    authors.insert(summary.author);
    if (room == kEntrance) entranceTitle = Utf8OfRoomText(summary.title);
    ++result.pages;
  }
  result.authors = authors.size();

  auto mapStart = std::chrono::steady_clock::now();
  size_t roomsDrawn = 0;
  std::string map = IndexMap(door, site, diagnostics, roomsDrawn);
  result.mapSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - mapStart).count();
  staging.Write("index.html", IndexHtml(entranceTitle, result, roomsDrawn, map));
  staging.Write(kStyleSheetName, kStyleSheet);
  staging.Commit();
  return result;
}

}  // namespace vak
