// `vakedit map`: the rooms and options drawn by Graphviz as SVG, PNG or
// DOT, to a file, the default MAP.* in the current directory (never among
// the door's own files unasked), or standard output.
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "map/draw_map.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/replacement_file.h"
#include "store/room_file.h"

namespace vak {

namespace {

struct MapArguments {
  std::optional<std::string> output;
  std::string format = "svg";
  std::optional<int> around;
  int depth = MapScope{}.depth;
  bool all = false;
};

MapFormat FormatNamed(const std::string& name) {
  if (name == "png") return MapFormat::kPng;
  if (name == "dot") return MapFormat::kDot;
  return MapFormat::kSvg;
}

// A regular file (or none yet) gets the whole map or keeps the previous
// one: the map is written beside it and renamed over it, so a full disk
// leaves the last map whole. Anything else (a FIFO, /dev/stdout) is
// written straight.
int WriteMapFile(const CliContext& context, const std::string& path, const std::string& bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::ofstream file(path, std::ios::binary);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file) file.close();
    if (file) return exit_status::kSuccess;
    context.err << FileDiagnosticLine(path, "write", errno) << "\n";
    return exit_status::kFailed;
  }
  const DoorDir folder(MapFolderOf(path));
  ReplacementFile file(folder, path.substr(path.rfind('/') + 1));
  int err = file.TryCreate();
  if (!err) err = TryWriteAll(file.fd(), bytes.data(), bytes.size());
  bool atRename = false;
  if (!err) err = file.TryPutInPlace(Durability::kSynced, atRename);
  if (!err) return exit_status::kSuccess;
  context.err << FileDiagnosticLine(path, "write", err) << "\n";
  return exit_status::kFailed;
}

int DrawMapJob(const CliContext& context, const DoorDir& door, const MapArguments& arguments) {
  MapRequest request;
  request.format = FormatNamed(arguments.format);
  request.scope.all = arguments.all;
  request.scope.depth = arguments.depth;
  if (arguments.around) request.scope.around = static_cast<RoomNumber>(*arguments.around);
  MapDestination destination =
      ChooseMapDestination(arguments.output, request.format, context.doorPath);
  if (!destination.refusal.empty()) {
    context.err << DiagnosticLine(destination.refusal) << "\n";
    return exit_status::kFound;
  }
  std::ostringstream bytes;
  try {
    DoorGraph graph = DrawMap(door, request, bytes, context.err);
    if (request.scope.around && graph.rooms.empty()) {
      context.err << DiagnosticLine("room " + std::to_string(*request.scope.around) +
                                    " does not exist, so there is nothing around it to draw")
                  << "\n";
      return exit_status::kFound;
    }
  } catch (const MapError& error) {
    context.err << DiagnosticLine(error.what()) << "\n";
    return exit_status::kFailed;
  } catch (const LinkedRoom& linked) {
    context.err << DiagnosticLine(std::string(linked.what()) + "; nothing was drawn") << "\n";
    return exit_status::kFound;
  }
  if (destination.standardOutput) {
    context.out << bytes.str();
    context.out.flush();
    return exit_status::kSuccess;
  }
  return WriteMapFile(context, destination.path, bytes.str());
}

}  // namespace

Command AddMapCommand(CLI::App& app) {
  auto arguments = std::make_shared<MapArguments>();
  CLI::App* map = app.add_subcommand(
      "map", "Draw the rooms and their options as a graph (more than 500 rooms: the "
             "neighbourhood of room 1, unless --all or --around)");
  map->add_option("-o,--output", arguments->output,
                  "Write the map to FILE, or to standard output for -; without it MAP.SVG, "
                  "MAP.PNG or MAP.DOT in the current directory")
      ->option_text("FILE");
  map->add_option("--format", arguments->format, "svg (the default), png or dot")
      ->check(CLI::IsMember({"svg", "png", "dot"}))
      ->option_text("FORMAT");
  CLI::Option* around =
      map->add_option("--around", arguments->around, "Draw only the rooms near ROOM")
          ->check(CLI::Range(1, int{kHighestRoom}))
          ->option_text("ROOM");
  map->add_option("--depth", arguments->depth,
                  "With --around: how many options away from ROOM (default 3)")
      ->check(CLI::Range(0, 32767))
      ->needs(around)
      ->option_text("N");
  map->add_flag("--all", arguments->all,
                "Draw every room, however many, with a layout that scales (sfdp)")
      ->excludes(around);
  auto run = [arguments](const CliContext& context) {
    return RunDoorJob(context, LockMode::kShared, [&](const DoorDir& door) {
      return DrawMapJob(context, door, *arguments);
    });
  };
  return {map, run};
}

}  // namespace vak
