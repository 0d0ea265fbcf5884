/*
 * Draws a map from a door and decides where it may be written. DrawMap reads the graph, picks a
 * layout by its size and writes the rendered bytes to the caller's stream; it opens no file
 * itself. ChooseMapDestination works separately and reports a refusal as text, which its caller
 * must check before using the path.
 */
#include "map/draw_map.h"

#include "platform/doorfs/folder_ops.h"

namespace vak {

DoorGraph DrawMap(const DoorDir& door, const MapRequest& request, std::ostream& out,
                  std::ostream& diagnostics) {
  DoorGraph graph = ReadDoorGraph(door, request.scope, diagnostics);
  MapStyle style;
  style.format = request.format;
  style.layout = LayoutFor(graph, request.scope.all);
  std::string bytes = RenderDoorGraph(graph, style);
  // Written by length, since a PNG holds zero bytes.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return graph;
}

std::string DefaultMapFileName(MapFormat format) {
  switch (format) {
    case MapFormat::kPng:
      return "MAP.PNG";
    case MapFormat::kDot:
      return "MAP.DOT";
    case MapFormat::kSvg:
      break;
  }
  return "MAP.SVG";
}

std::string MapFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/MAP.SVG" the part before the slash is empty, so the root is named outright;
  // "out/MAP.SVG" gives "out".
  return slash == 0 ? "/" : path.substr(0, slash);
}

MapDestination ChooseMapDestination(const std::optional<std::string>& output, MapFormat format,
                                    const std::string& doorPath) {
  MapDestination destination;
  if (output) {
    destination.standardOutput = *output == "-";
    // Standard output creates no file, so the folder check does not apply.
    if (destination.standardOutput) return destination;
    destination.path = *output;
    // Compared as folders, not as spellings: "MAP.SVG", "./x.dot" and
    // "../door/x.png" all land among the files the door's nodes read.
    if (IsSameEntry(MapFolderOf(*output), doorPath))
      destination.refusal = *output + " is in the door directory, among the door's own files: "
                                      "write the map elsewhere";
    return destination;
  }
  destination.path = DefaultMapFileName(format);
  // The default name has no folder, so the current directory is the one to compare.
  if (IsSameEntry(".", doorPath)) {
    destination.refusal = "the current directory is the door: name the map's file with -o FILE"
                          " (or -o - for standard output)";
  }
  return destination;
}

}  // namespace vak
