// `vakedit map`: the adventure drawn as a graph, and where the drawing goes.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "map/door_graph.h"
#include "map/map_render.h"

namespace vak {

struct MapRequest {
  MapScope scope;
  MapFormat format = MapFormat::kSvg;
};

// Reads the rooms the request draws and writes the map's bytes to `out`;
// the note on a large door goes to `diagnostics`. Gives the graph drawn.
DoorGraph DrawMap(const DoorDir& door, const MapRequest& request, std::ostream& out,
                  std::ostream& diagnostics);

// "MAP.SVG", "MAP.PNG" or "MAP.DOT".
std::string DefaultMapFileName(MapFormat format);

// Where the map goes: standard output for "-o -", the file given, or the
// default name in the current directory. Nothing lands among the door's
// files: without -o in the door itself, or with -o naming a file in the
// door's folder, `refusal` says why not.
struct MapDestination {
  bool standardOutput = false;
  std::string path;
  std::string refusal;
};
// The folder a map file goes to: "." for a bare name, "/" for one at the root.
std::string MapFolderOf(const std::string& path);
MapDestination ChooseMapDestination(const std::optional<std::string>& output, MapFormat format,
                                    const std::string& doorPath);

}  // namespace vak
