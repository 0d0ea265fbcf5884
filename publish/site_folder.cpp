#include "publish/site_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vak {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarkerText =
    "This folder is a web site that vakedit published. The next publish\r\n"
    "replaces the whole folder.\r\n";

fs::path Canonical(const std::string& path) {
  std::error_code error;
  fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::path(path) : full;
}

// True when `inner` is `outer` or lies inside it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto [end, unused] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  (void)unused;
  return end == outer.end();
}

std::string Failure(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string SiteFolderRefusal(const std::string& outdir, const std::string& doorPath) {
  fs::path site = Canonical(outdir);
  fs::path door = Canonical(doorPath);
  if (IsWithin(site, door)) return outdir + ": is the door directory or inside it";
  if (IsWithin(door, site)) return outdir + ": holds the door directory";
  struct stat info {};
  if (lstat(outdir.c_str(), &info) != 0) {
    if (errno == ENOENT) return "";
    return Failure("cannot examine", outdir);
  }
  std::string marker = outdir + "/" + std::string(kSiteMarkerName);
  struct stat markerInfo {};
  if (!S_ISDIR(info.st_mode) || lstat(marker.c_str(), &markerInfo) != 0 ||
      !S_ISREG(markerInfo.st_mode)) {
    return outdir + ": is not a site vakedit published; publish into a new folder";
  }
  return "";
}

SiteStaging::SiteStaging(const std::string& outdir) : outdir_(outdir) {
  fs::path target = fs::absolute(outdir);
  if (!target.has_filename()) target = target.parent_path();
  parent_ = target.parent_path().string();
  std::string pattern = parent_ + "/." + target.filename().string() + ".vakedit-new-XXXXXX";
  if (!mkdtemp(pattern.data())) throw SiteError(Failure("cannot make a folder beside", outdir));
  staging_ = pattern;
  // A web server reads the site as another user.
  chmod(staging_.c_str(), 0755);
  folder_ = open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) throw SiteError(Failure("cannot open", staging_));
  Write(kSiteMarkerName, kMarkerText);
}

SiteStaging::~SiteStaging() {
  if (folder_ >= 0) close(folder_);
  std::error_code ignored;
  if (!committed_ && !staging_.empty()) fs::remove_all(staging_, ignored);
}

void SiteStaging::Write(std::string_view name, std::string_view bytes) {
  std::string file(name);
  int fd = openat(folder_, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw SiteError(Failure("cannot create", staging_ + "/" + file));
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      close(fd);
      throw SiteError(Failure("cannot write", staging_ + "/" + file));
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (close(fd) != 0) throw SiteError(Failure("cannot write", staging_ + "/" + file));
}

void SiteStaging::Commit() {
  // The files reach the disk before the site they make up is in place.
  if (syncfs(folder_) != 0) throw SiteError(Failure("cannot write", staging_));
  if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, outdir_.c_str(), RENAME_NOREPLACE) == 0) {
    committed_ = true;
    return;
  }
  if (errno != EEXIST && errno != ENOTEMPTY)
    throw SiteError(Failure("cannot put the site in place at", outdir_));
  // The previous site changes places with the new one in one step; it then
  // sits under the staging name and is removed from there.
  if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, outdir_.c_str(), RENAME_EXCHANGE) != 0)
    throw SiteError(Failure("cannot put the site in place at", outdir_));
  // A folder put there since the check, by someone else, goes back.
  struct stat marker {};
  std::string oldMarker = staging_ + "/" + std::string(kSiteMarkerName);
  if (lstat(oldMarker.c_str(), &marker) != 0 || !S_ISREG(marker.st_mode)) {
    renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, outdir_.c_str(), RENAME_EXCHANGE);
    throw SiteError(outdir_ + ": is no longer a site vakedit published");
  }
  std::error_code error;
  fs::remove_all(staging_, error);
  committed_ = true;
  if (error) throw SiteError("cannot remove the previous site at " + staging_ + ": " + error.message());
}

}  // namespace vak
