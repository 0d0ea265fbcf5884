#include "map/map_render.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "text/number_rule.h"

namespace vak {

namespace {

// Colours of the marks, one place for the map and its legend. Red and grey
// text reads on white and on the missing box's pink (4.5:1 at least).
constexpr const char* kEntranceFill = "#ffe680";
constexpr const char* kOrphanFill = "#d9d9d9";
constexpr const char* kAboveCountFill = "#f2c6f2";
constexpr const char* kWritingFill = "#cfe3ff";
constexpr const char* kWritingLine = "#1f5fbf";
constexpr const char* kMissingFill = "#ffd6d6";
constexpr const char* kWarning = "#b00000";
constexpr const char* kQuiet = "#767676";

std::string Number(long n) {
  return FormatInteger(n);
}

// A label as Graphviz reads it: room text as UTF-8 with every backslash
// doubled, since Graphviz would take "\N" or "\G" for a name of its own.
std::string LabelText(std::string_view roomText) {
  // The backslash is looked for after the conversion: no byte of a multi-byte UTF-8 character
  // equals it. "A\N" becomes "A\\N", which Graphviz draws as "A\N".
  std::string label;
  for (char c : Utf8OfRoomText(roomText)) {
    if (c == '\\') label += '\\';
    label += c;
  }
  return label;
}

// Long labels spread the layout wide: they are broken at blanks into rows
// of about this many characters, each row a line of the label.
constexpr size_t kLabelWidth = 28;

// Rows are cut from the room text, where one byte is one character, and converted afterwards;
// cutting UTF-8 would miscount and could split a character. With blanks at 10, 25 and 33 in 40
// characters, the search back from 28 finds 25: the first row holds characters 0 to 24, the blank
// is dropped, and the 14 from 26 on make the last row.
std::string WrappedLabel(std::string_view roomText) {
  std::string label;
  size_t rowStart = 0;
  while (roomText.size() - rowStart > kLabelWidth) {
    size_t blank = roomText.rfind(' ', rowStart + kLabelWidth);
    // With no blank inside the row, a word longer than the width stays whole and the row runs on
    // to the next blank. A blank at rowStart itself does not count, as it would give an empty row.
    if (blank == std::string_view::npos || blank <= rowStart) blank = roomText.find(' ', rowStart + kLabelWidth);
    if (blank == std::string_view::npos) break;
    label += LabelText(roomText.substr(rowStart, blank - rowStart)) + "\n";
    rowStart = blank + 1;
  }
  return label + LabelText(roomText.substr(rowStart));
}

class GraphBuilder {
 public:
  GraphBuilder(const DoorGraph& graph, const MapStyle& style) : door_(graph), style_(style) {
    // Agdirected is not strict, so two options leading from one room to the same target stay two
    // arrows.
    graph_ = agopen(const_cast<char*>("adventure"), Agdirected, nullptr);
    SetDefaults();
  }
  ~GraphBuilder() { agclose(graph_); }
  GraphBuilder(const GraphBuilder&) = delete;
  GraphBuilder& operator=(const GraphBuilder&) = delete;

  Agraph_t* Build() {
    for (const auto& [number, room] : door_.rooms) AddRoom(number, room);
    for (RoomNumber room : door_.missing) AddMissing(room);
    for (RoomNumber room : door_.beyond) AddBeyond(room);
    for (const auto& [number, room] : door_.rooms) AddOptions(number, room);
    if (style_.sysopMarks) AddLegend();
    return graph_;
  }

 private:
  static void Set(void* object, const char* name, const std::string& value) {
    // agsafeset first declares an attribute the graph does not know yet, with the default "",
    // where plain agset would fail. cgraph keeps its own copy of the value, so temporaries may be
    // passed.
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
  }

  void Default(int kind, const char* name, const char* value) {
    agattr(graph_, kind, const_cast<char*>(name), const_cast<char*>(value));
  }

  void SetDefaults() {
    Default(AGRAPH, "fontname", "DejaVu Sans");
    Default(AGRAPH, "bgcolor", "white");
    if (style_.layout == MapLayout::kScalable) {
      Default(AGRAPH, "overlap", "prism");
    } else if (style_.layout == MapLayout::kScalableLarge) {
      // Overlaps are removed after the layout, in steps of bounded cost.
      Default(AGRAPH, "overlap", "true");
      Default(AGRAPH, "quadtree", "fast");
      // An option's label stands at its arrow's start, beside the room it
      // leaves: Graphviz then puts it there at once, where a label at an
      // arrow's middle is placed among all the others in a search that
      // takes most of a large map's time.
      Default(AGEDGE, "labelangle", "-25");
      Default(AGEDGE, "labeldistance", "2");
    } else if (style_.layout == MapLayout::kLayeredStraight) {
      Default(AGRAPH, "splines", "line");
      Default(AGRAPH, "nslimit", "1");
      Default(AGRAPH, "nslimit1", "1");
      Default(AGRAPH, "mclimit", "0.2");
    }
    Default(AGNODE, "shape", "box");
    Default(AGNODE, "style", "filled");
    Default(AGNODE, "fillcolor", "white");
    Default(AGNODE, "fontname", "DejaVu Sans");
    Default(AGNODE, "fontsize", "11");
    Default(AGEDGE, "fontname", "DejaVu Sans");
    Default(AGEDGE, "fontsize", "9");
  }

  // The 1 makes agnode create the node when the name is new; otherwise the existing one comes
  // back, which is how an arrow reaches a box made earlier.
  Agnode_t* Node(const std::string& name) {
    return agnode(graph_, const_cast<char*>(name.c_str()), 1);
  }

  Agnode_t* RoomNode(RoomNumber room) { return Node("room" + Number(room)); }

  void AddRoom(RoomNumber number, const MapRoom& room) {
    Agnode_t* node = RoomNode(number);
    std::string label = WrappedLabel(Number(number) + "  " + room.summary.title);
    std::string classes = "room";
    std::string fill = "white";
    // The fill shows the most urgent mark; the classes carry them all.
    const bool marks = style_.sysopMarks;
    if (marks && room.orphan) {
      classes += " orphan";
      fill = kOrphanFill;
      Set(node, "style", "filled,dashed");
    }
    if (marks && room.aboveCount) {
      classes += " above-count";
      fill = kAboveCountFill;
    }
    if (room.entrance) {
      classes += " entrance";
      fill = kEntranceFill;
      Set(node, "penwidth", "3");
    }
    if (marks && !room.writing.empty()) {
      classes += " writing";
      fill = kWritingFill;
      Set(node, "color", kWritingLine);
      Set(node, "penwidth", "2");
      for (const NodeWriting& writing : room.writing)
        label += "\nnode " + Number(writing.node) + " writing behind option " + Number(writing.option);
    }
    Set(node, "id", "room" + Number(number));
    Set(node, "class", classes);
    Set(node, "label", label);
    Set(node, "fillcolor", fill);
    if (style_.roomLink) Set(node, "URL", style_.roomLink(number));
  }

  // A box that is no room of the door: named, classed and coloured by its
  // kind ("missing", "beyond", "stub", "broken") and where it belongs.
  Agnode_t* MarkNode(const std::string& kind, const std::string& place, const std::string& label,
                     const char* colour) {
    // Kind and place together make the name, as in "missing40" or "stub12_3", so a mark cannot
    // fall together with the box "room40".
    Agnode_t* node = Node(kind + place);
    Set(node, "id", kind + place);
    Set(node, "class", kind);
    Set(node, "label", label);
    Set(node, "color", colour);
    Set(node, "fontcolor", colour);
    return node;
  }

  void AddMissing(RoomNumber room) {
    Set(MarkNode("missing", Number(room), "missing " + Number(room), kWarning), "fillcolor",
        kMissingFill);
  }

  void AddBeyond(RoomNumber room) {
    Agnode_t* node = MarkNode("beyond", Number(room), Number(room) + " (not drawn)", kQuiet);
    // Replaces the default "filled", which leaves the box an outline without a fill.
    Set(node, "style", "dashed");
    if (style_.roomLink) Set(node, "URL", style_.roomLink(room));
  }

  // Where an option's arrow ends, and how it looks.
  Agnode_t* TargetOf(RoomNumber from, size_t option, const OptionTarget& target,
                     std::string& classes) {
    // The third option of room 12 gives "12_3". Each unwritten or broken option so gets a mark of
    // its own; a shared name would lead all such arrows to one node.
    std::string place = Number(from) + "_" + Number(static_cast<long>(option));
    if (target.kind == LinkKind::kUnwritten) {
      classes += " unwritten";
      Agnode_t* stub = MarkNode("stub", place, "", kQuiet);
      Set(stub, "shape", "point");
      Set(stub, "width", "0.08");
      return stub;
    }
    if (target.kind == LinkKind::kBroken) {
      classes += " broken";
      Agnode_t* broken = MarkNode("broken", place, "broken link", kWarning);
      Set(broken, "shape", "octagon");
      return broken;
    }
    // Only links to a room number get this far. A number neither drawn nor beyond the part drawn
    // counts as missing, and the class added for it is what StyleEdge goes by.
    if (door_.rooms.count(target.room)) return RoomNode(target.room);
    if (door_.beyond.count(target.room)) return Node("beyond" + Number(target.room));
    classes += " to-missing";
    return Node("missing" + Number(target.room));
  }

  void AddOptions(RoomNumber number, const MapRoom& room) {
    Agnode_t* from = RoomNode(number);
    for (size_t i = 0; i < room.summary.options.size(); ++i) {
      const SummaryOption& option = room.summary.options[i];
      std::string classes = "option";
      Agnode_t* to = TargetOf(number, i + 1, option.target, classes);
      std::string id = "option" + Number(number) + "_" + Number(static_cast<long>(i + 1));
      Agedge_t* edge = agedge(graph_, from, to, const_cast<char*>(id.c_str()), 1);
      Set(edge, "id", id);
      Set(edge, "class", classes);
      Set(edge, style_.layout == MapLayout::kScalableLarge ? "taillabel" : "label",
          WrappedLabel(option.label));
      StyleEdge(edge, option.target.kind, classes);
    }
  }

  // The kind cannot tell a missing room from an existing one, since both are kRoom; the class
  // string can.
  static void StyleEdge(Agedge_t* edge, LinkKind kind, const std::string& classes) {
    if (kind == LinkKind::kUnwritten) {
      Set(edge, "color", kQuiet);
      Set(edge, "fontcolor", kQuiet);
      Set(edge, "arrowhead", "none");
    } else if (kind == LinkKind::kBroken) {
      Set(edge, "color", kWarning);
      Set(edge, "fontcolor", kWarning);
      Set(edge, "style", "dotted");
    } else if (classes.find("to-missing") != std::string::npos) {
      Set(edge, "color", kWarning);
      Set(edge, "fontcolor", kWarning);
      Set(edge, "style", "dashed");
    }
  }

  // The legend: a sample of every mark, stacked in a box of its own.
  void AddLegend() {
    // The name must begin with "cluster": that is what makes dot keep the samples together and
    // draw a box round them.
    Agraph_t* legend = agsubg(graph_, const_cast<char*>("cluster_legend"), 1);
    Set(legend, "label", "Legend");
    Set(legend, "id", "legend");
    Agnode_t* previous = nullptr;
    auto sample = [&](const std::string& name, const std::string& label, const char* fill) {
      Agnode_t* node = agnode(legend, const_cast<char*>(name.c_str()), 1);
      Set(node, "class", "legend");
      Set(node, "label", label);
      Set(node, "fillcolor", fill);
      // An invisible edge still counts in the layout, so dot sets each sample a row below the one
      // before.
      if (previous) Set(agedge(legend, previous, node, nullptr, 1), "style", "invis");
      previous = node;
      return node;
    };
    Set(sample("legend_entrance", "room 1, the entrance", kEntranceFill), "penwidth", "3");
    Set(sample("legend_orphan", "orphan: no chain of options leads here from room 1", kOrphanFill),
        "style", "filled,dashed");
    sample("legend_above", "above the count: callers cannot reach it by number", kAboveCountFill);
    Set(sample("legend_writing", "a node is writing a page behind one of its options",
               kWritingFill),
        "color", kWritingLine);
    Agnode_t* missing = sample("legend_missing", "missing 40: linked to, but no room file",
                               kMissingFill);
    Set(missing, "color", kWarning);
    Set(missing, "fontcolor", kWarning);
    Agnode_t* arrows = sample("legend_arrows",
                              "grey stub: option not written yet (link 0)\n"
                              "red dashed arrow: link to a missing room\n"
                              "red dotted arrow into \"broken link\": link line is no number\n"
                              "dashed grey box: a room outside the part drawn",
                              "white");
    Set(arrows, "shape", "note");
  }

  const DoorGraph& door_;
  const MapStyle& style_;
  Agraph_t* graph_ = nullptr;
};

std::string DotText(Agraph_t* graph) {
  char* data = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&data, &size);
  if (!stream) throw MapError("cannot write the map: out of memory");
  int failed = agwrite(graph, stream);
  // data and size can be relied on only after the stream is flushed or closed. The buffer comes
  // from malloc and passes to `owned` before the check for failure, so the throw frees it too.
  std::fclose(stream);
  std::unique_ptr<char, decltype(&free)> owned(data, &free);
  if (failed) throw MapError("cannot write the map");
  return std::string(data, size);
}

// One Graphviz context for the whole run, never freed: its text-size
// plug-in keeps font names from one context in a cache that outlives it,
// so a second map drawn after a context is freed (publish draws the index
// map after others, a test draws many) would read freed memory.
GVC_t* GraphvizContext() {
  static GVC_t* context = gvContext();
  return context;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void LayOut(GVC_t* context, Agraph_t* graph, const char* engine) {
  if (gvLayout(context, graph, engine) != 0)
    throw MapError(std::string("cannot lay out the map with ") + engine);
}

// Lays out the graph again from the boxes' places, removing overlaps by
// `overlap`'s rule.
void RemoveOverlaps(GVC_t* context, Agraph_t* graph, const char* overlap) {
  attach_attrs(graph);  // each box's place, for the next layout to start from
  gvFreeLayout(context, graph);
  agsafeset(graph, const_cast<char*>("overlap"), const_cast<char*>(overlap),
            const_cast<char*>(""));
  LayOut(context, graph, "nop");
}

// Pairs of boxes that overlap, counted up to `enough`.
size_t OverlappingBoxes(Agraph_t* graph, size_t enough) {
  struct Box {
    double left, right, bottom, top;
  };
  std::vector<Box> boxes;
  for (Agnode_t* node = agfstnode(graph); node; node = agnxtnode(graph, node)) {
    pointf centre = ND_coord(node);
    boxes.push_back({centre.x - ND_lw(node), centre.x + ND_rw(node), centre.y - ND_ht(node) / 2,
                     centre.y + ND_ht(node) / 2});
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  size_t pairs = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size() && boxes[j].left < boxes[i].right; ++j) {
      if (boxes[j].bottom < boxes[i].top && boxes[i].bottom < boxes[j].top && ++pairs >= enough)
        return pairs;
    }
  }
  return pairs;
}

// Thousands of rooms: Graphviz's removal of overlaps (prism) would take
// minutes, each of its rounds a triangulation of every box. A few rounds
// part nearly every box; those still touching are then moved apart, each
// by the least that frees it (vpsc), keeping the map's shape: seconds for
// a thousand pairs among 30,000 boxes, but minutes for a quarter of the
// boxes. With that many left, prism's rounds go on to the end from where
// they stopped, as slowly as ever but still in the map's shape.
constexpr const char* kLargeMapRounds = "prism20";
constexpr size_t kBoxesPerFewOverlaps = 10;

void RemoveLargeMapOverlaps(GVC_t* context, Agraph_t* graph) {
  RemoveOverlaps(context, graph, kLargeMapRounds);
  size_t few = std::max<size_t>(1, static_cast<size_t>(agnnodes(graph)) / kBoxesPerFewOverlaps);
  size_t left = OverlappingBoxes(graph, few);
  if (left == 0) return;
  if (left < few) return RemoveOverlaps(context, graph, "vpsc");
  // Already spread: no scaling up before the rounds.
  agsafeset(graph, const_cast<char*>("overlap_scaling"), const_cast<char*>("0"),
            const_cast<char*>(""));
  RemoveOverlaps(context, graph, "prism");
}

void LayOutTimed(GVC_t* context, Agraph_t* graph, const MapStyle& style, MapTimes& times) {
  Clock::time_point start = Clock::now();
  if (style.layout != MapLayout::kScalableLarge) {
    LayOut(context, graph, style.layout == MapLayout::kScalable ? "sfdp" : "dot");
    times.layout = SecondsSince(start);
    return;
  }
  LayOut(context, graph, "sfdp");
  times.layout = SecondsSince(start);
  start = Clock::now();
  RemoveLargeMapOverlaps(context, graph);
  times.overlap = SecondsSince(start);
}

std::string LaidOutBytes(Agraph_t* graph, const MapStyle& style, MapTimes& times) {
  GVC_t* context = GraphvizContext();
  LayOutTimed(context, graph, style, times);
  Clock::time_point start = Clock::now();
  char* data = nullptr;
  unsigned int size = 0;
  const char* format = style.format == MapFormat::kPng ? "png" : "svg";
  int failed = gvRenderData(context, graph, format, &data, &size);
  std::string bytes = failed || !data ? std::string() : std::string(data, size);
  if (data) gvFreeRenderData(data);
  gvFreeLayout(context, graph);
  if (failed) throw MapError(std::string("cannot render the map as ") + format);
  times.render = SecondsSince(start);
  return bytes;
}

}  // namespace

MapLayout LayoutFor(const DoorGraph& graph, bool all) {
  constexpr size_t kCurvedRooms = 50;
  constexpr size_t kLayeredRooms = 120;
  if (graph.rooms.size() > kLargeDoorRooms) return MapLayout::kScalableLarge;
  if (all || graph.rooms.size() > kLayeredRooms) return MapLayout::kScalable;
  return graph.rooms.size() > kCurvedRooms ? MapLayout::kLayeredStraight : MapLayout::kLayered;
}

std::string RenderDoorGraph(const DoorGraph& graph, const MapStyle& style, MapTimes* times) {
  MapTimes ignored;
  MapTimes& timed = times ? *times : ignored;
  Clock::time_point start = Clock::now();
  // Graphviz warns on standard error about layouts it adjusts; only its
  // errors concern the sysop.
  agseterr(AGERR);
  GraphBuilder builder(graph, style);
  Agraph_t* built = builder.Build();
  timed.build = SecondsSince(start);
  if (style.format == MapFormat::kDot) return DotText(built);
  return LaidOutBytes(built, style, timed);
}

}  // namespace vak
