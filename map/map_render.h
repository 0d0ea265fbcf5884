// Draws a DoorGraph with Graphviz: every room a box "12  The Cellar", every
// option an arrow labelled with its label, and the marks and legend that
// tell a sysop where the adventure needs care. The graph is built through
// cgraph's calls, never as DOT text, so no title or label can change it.
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "map/door_graph.h"

namespace vak {

enum class MapFormat { kSvg, kPng, kDot };

enum class MapLayout {
  kLayered,          // dot: rooms in rows by their distance, curved arrows
  kLayeredStraight,  // dot with straight arrows and short searches
  kScalable,         // sfdp: force-directed, for every room of a large door
  kScalableLarge,    // sfdp for more rooms than a large door's neighbourhood
};

// The layout that draws the graph readably in seconds: dot's time grows
// steeply with the cycles among the rooms drawn (a hundred closely linked
// rooms take it half a minute with curved arrows), sfdp's hardly at all.
MapLayout LayoutFor(const DoorGraph& graph, bool all);

struct MapStyle {
  MapFormat format = MapFormat::kSvg;
  MapLayout layout = MapLayout::kLayered;
  // Where a room's box links to (the published site's pages); none when empty.
  std::function<std::string(RoomNumber)> roomLink;
  // The sysop's marks (orphans, rooms above the count, pages being written)
  // and their legend; a map for callers leaves them out.
  bool sysopMarks = true;
};

// Seconds each step of the drawing took, for the benchmarks.
struct MapTimes {
  double build = 0;    // the graph's boxes and arrows handed to Graphviz
  double layout = 0;   // the boxes placed
  double overlap = 0;  // boxes the layout left overlapping moved apart (large maps)
  double render = 0;   // the format's bytes written
};

// The format's bytes. Throws MapError when Graphviz cannot lay out or render.
std::string RenderDoorGraph(const DoorGraph& graph, const MapStyle& style,
                            MapTimes* times = nullptr);

class MapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vak
