// Where a published site lives: a folder that holds a marker file saying
// vakedit wrote it. The new site is written whole into a folder beside it
// and only then put in its place, so a web server serves the old site or
// the new one, never half of one, and no folder without the marker (a
// sysop's own files, the door itself) is ever replaced or removed.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/doorfs/unique_fd.h"

namespace vak {

inline constexpr std::string_view kSiteMarkerName = ".vakedit-site";

// Why `outdir` may not receive a site, or "" when it may: it must be
// missing or hold the marker, and be neither the door, inside it, nor
// around it.
std::string SiteFolderRefusal(const std::string& outdir, const std::string& doorPath);

class SiteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The new site's folder while it is written. Destroyed before Commit, it
// removes itself, so an interrupted publish leaves the old site as it was.
class SiteStaging {
 public:
  explicit SiteStaging(const std::string& outdir);
  ~SiteStaging();
  SiteStaging(const SiteStaging&) = delete;
  SiteStaging& operator=(const SiteStaging&) = delete;

  // Writes a new file of the site; throws SiteError on failure.
  void Write(std::string_view name, std::string_view bytes);
  // Puts the site in place of `outdir` and removes the previous one.
  void Commit();

 private:
  std::string outdir_;
  std::filesystem::path target_;  // outdir_ made absolute, with no trailing slash
  std::string staging_;  // the new folder's name, beside outdir
  UniqueFd folder_;
  bool committed_ = false;
};

}  // namespace vak
