// `map --all` on generated doors (every room with ten body lines and three
// options to random rooms, as bench/publish makes them), at each size given:
//  - the whole command, this build's `vakedit` against a baseline program
//    (a build of an earlier vakedit) in alternating runs, each with the
//    wall time and the peak memory of the process, and a check that the
//    SVG is whole and holds every room;
//  - the phases of this build's drawing, timed in this process: the rooms
//    read, the graph built, the layout, the overlaps removed, the SVG
//    rendered.
// Medians with min and max. Run by hand, never by the tests:
//   bench_map VAKEDIT BASELINE_VAKEDIT [DIR [RUNS [ROOMS...]]]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/bench_files.h"
#include "bench/support/generated_door.h"
#include "map/door_graph.h"
#include "map/map_render.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Spread {
  std::vector<double> values;
  void Add(double value) { values.push_back(value); }
  std::string Text(const char* format) const {
    auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[128];
    std::snprintf(text, sizeof text, format, bench::Median(values));
    std::string result = text;
    std::snprintf(text, sizeof text, format, *low);
    result += std::string(" (") + text;
    std::snprintf(text, sizeof text, format, *high);
    return result + "-" + text + ")";
  }
};

struct ProcessRun {
  double seconds = 0;
  double peakMiB = 0;
};

// One `map --all` of the program, the page cache's dirty pages written first.
ProcessRun RunMap(const std::string& program, const std::string& door, const std::string& svg) {
  fs::remove(svg);
  ::sync();
  Clock::time_point start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), "-q", "-C", door.c_str(), "map", "--all", "-o",
          svg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s map --all failed\n", program.c_str());
    std::exit(1);
  }
  return {SecondsSince(start), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The SVG ends whole and has a box for every room.
void CheckSvg(const std::string& svg, int rooms) {
  std::string bytes = bench::ReadFile(svg);
  int boxes = 0;
  for (size_t at = 0; (at = bytes.find("<g id=\"room", at)) != std::string::npos; ++at) ++boxes;
  bool whole = bytes.size() > 8 && bytes.compare(bytes.size() - 7, 7, "</svg>\n") == 0;
  if (!whole || boxes != rooms) {
    std::fprintf(stderr, "%s: %s, %d room boxes of %d\n", svg.c_str(),
                 whole ? "whole" : "cut short", boxes, rooms);
    std::exit(1);
  }
}

void BenchWholeCommand(const std::string& ours, const std::string& baseline,
                       const std::string& door, const std::string& svg, int rooms, int runs) {
  Spread ourSeconds, baseSeconds, ratios, ourPeak, basePeak;
  for (int run = 0; run < runs; ++run) {
    ProcessRun before = RunMap(baseline, door, svg);
    CheckSvg(svg, rooms);
    ProcessRun after = RunMap(ours, door, svg);
    CheckSvg(svg, rooms);
    baseSeconds.Add(before.seconds);
    ourSeconds.Add(after.seconds);
    ratios.Add(after.seconds / before.seconds);
    basePeak.Add(before.peakMiB);
    ourPeak.Add(after.peakMiB);
  }
  std::printf("map --all %6d rooms: %s s (target %s s), baseline %s s, ratio %s\n", rooms,
              ourSeconds.Text("%.2f").c_str(), rooms <= 10000 ? "10" : "60",
              baseSeconds.Text("%.2f").c_str(), ratios.Text("%.3f").c_str());
  double extraBytes = (bench::Median(ourPeak.values) - bench::Median(basePeak.values)) *
                      1024.0 * 1024.0 / rooms;
  std::printf("                      peak %s MiB, baseline %s MiB: %+.0f bytes a room\n",
              ourPeak.Text("%.1f").c_str(), basePeak.Text("%.1f").c_str(), extraBytes);
  std::fflush(stdout);
}

void BenchPhases(const std::string& door, int rooms, int runs) {
  Spread read, build, layout, overlap, render;
  for (int run = 0; run < runs; ++run) {
    vak::DoorDir dir(door);
    std::ostringstream diagnostics;
    Clock::time_point start = Clock::now();
    vak::DoorGraph graph =
        vak::ReadDoorGraph(dir, vak::MapScope{std::nullopt, 0, true}, diagnostics);
    read.Add(SecondsSince(start));
    vak::MapStyle style;
    style.layout = vak::LayoutFor(graph, true);
    vak::MapTimes times;
    vak::RenderDoorGraph(graph, style, &times);
    build.Add(times.build);
    layout.Add(times.layout);
    overlap.Add(times.overlap);
    render.Add(times.render);
  }
  std::printf("  phases of %d rooms (s): read %s, build %s, layout %s, overlaps %s, render %s\n",
              rooms, read.Text("%.2f").c_str(), build.Text("%.2f").c_str(),
              layout.Text("%.2f").c_str(), overlap.Text("%.2f").c_str(),
              render.Text("%.2f").c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_map VAKEDIT BASELINE_VAKEDIT [DIR [RUNS [ROOMS...]]]\n");
    return 2;
  }
  std::string ours = fs::absolute(argv[1]).string();
  std::string baseline = fs::absolute(argv[2]).string();
  std::string base = argc > 3 ? argv[3] : "/tmp/vak-bench-map";
  int runs = argc > 4 ? std::atoi(argv[4]) : 5;
  std::vector<int> sizes;
  for (int i = 5; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 30000};
  for (int rooms : sizes) {
    std::string door = base + "/door";
    bench::MakeFullDoor(door, rooms);
    BenchWholeCommand(ours, baseline, door, base + "/map.svg", rooms, runs);
    BenchPhases(door, rooms, runs);
  }
  fs::remove_all(base);
  return 0;
}
