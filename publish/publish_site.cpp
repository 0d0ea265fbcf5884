#include "publish/publish_site.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/doorfs/calls_at_once.h"
#include "changes/room_directory.h"
#include "map/door_graph.h"
#include "map/map_render.h"
#include "map/room_summary.h"
#include "publish/room_page.h"
#include "publish/site_folder.h"
#include "publish/site_pages.h"
#include "publish/site_style.h"
#include "store/room_count.h"
#include "store/sysop_names.h"

namespace vak {

namespace {

// Callers reach no room above the count: the door shows the entrance for
// a link to one, so the callers' map leads such a link there too and draws
// none of those rooms (they have no page to link to).
void KeepWhatCallersReach(DoorGraph& graph) {
  auto above = [&graph](RoomNumber room) { return room > graph.roomCount; };
  std::erase_if(graph.rooms, [&above](const auto& entry) { return above(entry.first); });
  std::erase_if(graph.missing, above);
  std::erase_if(graph.beyond, above);
  for (auto& [number, room] : graph.rooms) {
    for (SummaryOption& option : room.summary.options) {
      if (option.target.kind != LinkKind::kRoom || !above(option.target.room)) continue;
      option.target.room = kEntrance;
      if (!graph.rooms.count(kEntrance)) graph.missing.insert(kEntrance);
    }
  }
}

// The map as an inline picture whose boxes link to the room pages.
std::string InlineMap(const DoorDir& door, const SiteRooms& site, std::ostream& diagnostics,
                      size_t& roomsDrawn) {
  MapScope scope;
  scope.largeDoorHint = "the contents list every room";
  DoorGraph graph = ReadDoorGraph(door, scope, diagnostics);
  if (!site.sysopMarks) KeepWhatCallersReach(graph);
  roomsDrawn = graph.rooms.size();
  MapStyle style;
  style.layout = LayoutFor(graph, false);
  style.sysopMarks = site.sysopMarks;
  style.roomLink = [&site](RoomNumber room) {
    return site.published(room) ? RoomPageName(room) : std::string();
  };
  std::string svg = RenderDoorGraph(graph, style);
  size_t start = svg.find("<svg");
  return start == std::string::npos ? std::string() : svg.substr(start);
}

ContentsRoom ContentsOf(RoomNumber room, const RoomLines& lines, const SiteRooms& site) {
  RoomSummary summary = SummariseRoom(lines);
  ContentsRoom contents{room, std::move(summary.title), std::move(summary.author), {}};
  for (const SummaryOption& option : summary.options) {
    if (option.target.kind == LinkKind::kRoom && site.published(option.target.room))
      contents.leadsTo.push_back(option.target.room);
  }
  return contents;
}

}  // namespace

PublishResult PublishSite(const DoorDir& door, const std::string& outdir,
                          std::ostream& diagnostics, const PublishOptions& options,
                          ChangeProgress& progress) {
  PublishResult result;
  result.refusal = SiteFolderRefusal(outdir, door.path());
  if (!result.refusal.empty()) return result;

  RoomDirectory directory(door);
  SiteRooms site;
  site.roomCount = ReadRoomCount(door).roomCount;
  site.published = [&](RoomNumber room) {
    return room >= 1 && room <= site.roomCount && directory.Exists(room);
  };
  site.sysopMarks = options.sysopMarks;
  // Without a names file the name markup shows nothing.
  const bool namesFile = door.FileExists(kSysopNamesFileName);
  SysopNames names = namesFile ? ReadSysopNames(door) : SysopNames{};
  std::string entranceTitle;
  if (site.published(kEntrance)) {
    entranceTitle = Utf8OfRoomText(
        SummariseRoom(ReadRoomLines(door, directory.Spelling(kEntrance))).title);
  }
  site.doorName = SiteName(namesFile ? ReadDoorNames(door) : DoorNames{}, entranceTitle);

  SiteStaging staging(outdir);
  std::vector<RoomNumber> rooms;
  for (RoomNumber room = 1; room > 0 && room <= site.roomCount; ++room)
    if (directory.Exists(room)) rooms.push_back(room);
  const size_t pages = rooms.size();
  // A door of no rooms still has its map and index to write: a unit at
  // least, so that its bar does not stand at its end before them.
  const size_t total = std::max<size_t>(2 * pages, 1);
  // Each room's page is read, made and written apart from every other's,
  // so several are made at once, their calls on the files overlapping.
  // The contents keep room order. The progress is told by this thread
  // alone, of the pages every thread has made.
  std::vector<ContentsRoom> contents(rooms.size());
  std::atomic<size_t> made{0};
  const std::thread::id teller = std::this_thread::get_id();
  auto makePage = [&](size_t i) {
    RoomLines lines = ReadRoomLines(door, directory.Spelling(rooms[i]), LinkRule::kRefused);
    staging.Write(RoomPageName(rooms[i]), RoomPageHtml(rooms[i], lines, names, site));
    contents[i] = ContentsOf(rooms[i], lines, site);
    const size_t done = made.fetch_add(1, std::memory_order_relaxed) + 1;
    if (std::this_thread::get_id() == teller) progress.Step(done, total);
  };
  if (options.oneAtATime) {
    for (size_t i = 0; i < rooms.size(); ++i) makePage(i);
  } else {
    MakeThrowingCallsAtOnce(rooms.size(), makePage);
  }
  result.pages = contents.size();
  result.authors = AuthorCount(contents);

  progress.Step(pages, total);
  auto mapStart = std::chrono::steady_clock::now();
  size_t roomsDrawn = 0;
  std::string map = InlineMap(door, site, diagnostics, roomsDrawn);
  result.mapSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - mapStart).count();
  staging.Write(kMapPageName, MapPageHtml(site.doorName, map, roomsDrawn, result.pages));
  staging.Write(kIndexPageName, IndexPageHtml(site.doorName, contents));
  staging.Write(kAuthorsPageName, AuthorsPageHtml(site.doorName, contents));
  staging.Write(kStyleSheetName, kStyleSheet);
  staging.Commit();
  progress.Step(total, total);
  return result;
}

}  // namespace vak
