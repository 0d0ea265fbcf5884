// `vakedit map`: the rooms and options drawn by Graphviz as SVG, PNG or
// DOT, to a file, the default MAP.* in the current directory (never among
// the door's own files unasked), or standard output.
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/number_argument.h"
#include "cli/usage_error.h"
#include "map/draw_map.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/outside_folders.h"
#include "platform/doorfs/replacement_file.h"
#include "store/room_file.h"

namespace vak {

namespace {

struct MapArguments {
  std::optional<std::string> output;
  std::optional<std::string> format;
  std::optional<int> around;
  std::optional<int> depth;
  bool all = false;
};

constexpr std::array<std::pair<std::string_view, MapFormat>, 3> kFormatNames{{
    {"svg", MapFormat::kSvg}, {"png", MapFormat::kPng}, {"dot", MapFormat::kDot}}};

std::optional<MapFormat> FormatNamed(std::string_view name) {
  for (const auto& [known, format] : kFormatNames)
    if (name == known) return format;
  return std::nullopt;
}

// The extension of the output file's name, in small letters; empty when it
// has none.
std::string ExtensionOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The format the sysop asked for: the output file's extension (.svg, .png,
// .dot, in any case) sets it, so that map.png is a picture a viewer opens;
// --format serves standard output, the default file and a name without an
// extension, and must agree with an extension when both are given.
MapFormat ChosenFormat(const MapArguments& arguments) {
  std::optional<MapFormat> asked;
  if (arguments.format) {
    asked = FormatNamed(*arguments.format);
    if (!asked)
      throw UsageError("--format must be svg, png or dot, not '" + Printable(*arguments.format) +
                       "'");
  }
  if (!arguments.output || *arguments.output == "-") return asked.value_or(MapFormat::kSvg);
  const std::string extension = ExtensionOf(*arguments.output);
  if (extension.empty()) return asked.value_or(MapFormat::kSvg);
  std::optional<MapFormat> named = FormatNamed(extension);
  if (!named)
    throw UsageError("the map's file must end in .svg, .png or .dot, not '" +
                     Printable(*arguments.output) + "'");
  if (asked && *asked != *named)
    throw UsageError("--format " + *arguments.format + " does not agree with '" +
                     Printable(*arguments.output) + "'");
  return *named;
}

// How the options go together, checked once the whole line is read.
void CheckTogether(const MapArguments& arguments) {
  if (arguments.all && arguments.around)
    throw UsageError("--all draws every room, so it does not go with --around");
  if (arguments.depth && !arguments.around)
    throw UsageError("--depth goes only with --around");
  ChosenFormat(arguments);
}

// A regular file (or none yet) gets the whole map or keeps the previous
// one: the map is written beside it and renamed over it, so a full disk
// leaves the last map whole. Anything else (a FIFO, /dev/stdout) is
// written straight.
int WriteMapFile(const CliContext& context, const std::string& path, const std::string& bytes) {
  PathKind kind = PathKind::kMissing;
  if (!LookThroughPath(path, kind) && kind == PathKind::kOther) {
    std::ofstream file(path, std::ios::binary);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file) file.close();
    if (file) return exit_status::kSuccess;
    context.err << FileDiagnosticLine(path, "write", Errno(errno)) << "\n";
    return exit_status::kFailed;
  }
  PathKind folderKind = PathKind::kMissing;
  if (Errno err = LookThroughPath(MapFolderOf(path), folderKind);
      err || folderKind != PathKind::kFolder) {
    context.err << FileDiagnosticLine(path, "write", err ? err : Errno(ENOENT)) << "\n";
    return exit_status::kFailed;
  }
  const DoorDir folder(MapFolderOf(path));
  ReplacementFile file(folder, path.substr(path.rfind('/') + 1));
  Errno err = file.TryCreate();
  if (!err) err = TryWriteAll(file.fd(), bytes.data(), bytes.size());
  bool atRename = false;
  if (!err) err = file.TryPutInPlace(Durability::kSynced, atRename);
  if (!err) return exit_status::kSuccess;
  context.err << FileDiagnosticLine(path, "write", err) << "\n";
  return exit_status::kFailed;
}

int DrawMapJob(const CliContext& context, const DoorDir& door, const MapArguments& arguments) {
  MapRequest request;
  request.format = ChosenFormat(arguments);
  request.scope.all = arguments.all;
  request.scope.depth = arguments.depth.value_or(MapScope{}.depth);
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
                  "Write the map to FILE (.svg, .png or .dot), or to standard output for -; "
                  "without it MAP.SVG, MAP.PNG or MAP.DOT in the current directory")
      ->option_text("FILE");
  map->add_option("--format", arguments->format,
                  "svg (the default), png or dot, for standard output or a FILE without one of "
                  "those extensions; otherwise FILE's extension sets the format")
      ->option_text("FORMAT");
  AddNumberOption(*map, "--around", RoomArgument("--around"),
                  [arguments](int room) { arguments->around = room; },
                  "Draw only the rooms near ROOM")
      ->option_text("ROOM");
  AddNumberOption(*map, "--depth", {"--depth", "a number", 0, 32767},
                  [arguments](int depth) { arguments->depth = depth; },
                  "With --around: how many options away from ROOM (default 3)")
      ->option_text("N");
  map->add_flag("--all", arguments->all,
                "Draw every room, however many, with a layout that scales (sfdp); not with "
                "--around");
  map->parse_complete_callback([arguments] { CheckTogether(*arguments); });
  auto job = [arguments](const CliContext& context, const DoorDir& door) {
    return DrawMapJob(context, door, *arguments);
  };
  return {map, job};
}

}  // namespace vak
