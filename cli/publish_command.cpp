// `vakedit publish OUTDIR`: the adventure as a static web site, written
// beside OUTDIR and put in its place only when complete.
#include <sstream>

#include "cli/change_report.h"
#include "cli/command.h"
#include "cli/diagnostic.h"
#include "cli/door_job.h"
#include "cli/exit_status.h"
#include "cli/job_progress.h"
#include "map/map_render.h"
#include "publish/publish_site.h"
#include "publish/site_folder.h"
#include "store/room_file.h"

namespace vak {

namespace {

// The site published with the bar shown meanwhile. What the map says of
// the door waits until the bar is gone from the line.
PublishResult PublishWithProgress(const CliContext& context, const DoorDir& door,
                                  const std::string& outdir, const PublishOptions& options) {
  std::ostringstream diagnostics;
  // Writes the held text from its destructor, so it comes out on a return and on an exception
  // alike. When PublishSite throws, unwinding runs this before the handler in PublishJob prints
  // its error line. It must be declared after diagnostics: locals are destroyed in reverse order,
  // and the stream has to be alive still.
  struct SaidAfterwards {
    const CliContext& context;
    std::ostringstream& said;
    ~SaidAfterwards() { context.err << said.str(); }
  } afterwards{context, diagnostics};
  return WithJobProgress(context, "steps", [&](ChangeProgress& progress) {
    return PublishSite(door, outdir, diagnostics, options, progress);
  });
}

// SiteError and MapError end in kFailed; a linked room or a refusal ends in kFound.
int PublishJob(const CliContext& context, const DoorDir& door, const std::string& outdir,
               const PublishOptions& options) {
  PublishResult result;
  try {
    result = PublishWithProgress(context, door, outdir, options);
  } catch (const SiteError& error) {
    context.err << DiagnosticLine(error.what()) << "\n";
    return exit_status::kFailed;
  } catch (const MapError& error) {
    context.err << DiagnosticLine(error.what()) << "\n";
    return exit_status::kFailed;
  } catch (const LinkedRoom& linked) {
    context.err << DiagnosticLine(std::string(linked.what()) + "; nothing was published") << "\n";
    return exit_status::kFound;
  }
  // A refusal comes back as text in the result and is not thrown, so it has to be tested before
  // the pages are reported as published.
  if (!result.refusal.empty()) {
    context.err << DiagnosticLine(result.refusal) << "\n";
    return exit_status::kFound;
  }
  context.out << "published " << RoomCountWords(result.pages) << " to " << outdir << "\n";
  return exit_status::kSuccess;
}

}  // namespace

Command AddPublishCommand(CLI::App& app) {
  // The parser keeps references into these two objects and fills them while parsing, and the job
  // reads them afterwards. Only the job's copies of the pointers keep them alive once this
  // function returns, so the job must be kept through the parse.
  auto outdir = std::make_shared<std::string>();
  auto options = std::make_shared<PublishOptions>();
  CLI::App* publish = app.add_subcommand(
      "publish", "Make a static web site of the adventure in OUTDIR (a new folder, or a site "
                 "published before)");
  publish->add_option("OUTDIR", *outdir, "The site's folder")->required();
  publish->add_flag("--sysop", options->sysopMarks,
                    "A private site for the sysop: the map keeps its marks of orphans, rooms "
                    "above the count and pages being written, and its legend");
  auto job = [outdir, options](const CliContext& context, const DoorDir& door) {
    return PublishJob(context, door, *outdir, *options);
  };
  return {publish, job};
}

}  // namespace vak
