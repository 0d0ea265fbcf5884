#include "publish/site_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/doorfs/files.h"
#include "platform/doorfs/no_replace_rename.h"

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

std::string Failure(std::string_view what, const std::string& path, int err = errno) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// A fresh name beside the site, for a folder of vakedit's own there.
std::string NameBeside(const fs::path& target, std::string_view purpose) {
  return target.parent_path().string() + "/." + target.filename().string() + ".vakedit-" +
         std::string(purpose) + "-XXXXXX";
}

// Gives each folder the other's name: in one step where the file system
// can; on shares that cannot (NFS, FUSE, SMB), `b` goes aside under a free
// name first, so that for a moment no site is served, but none is lost.
int ExchangeFolders(const std::string& a, const std::string& b, const fs::path& target) {
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  std::string aside = NameBeside(target, "old");
  if (!mkdtemp(aside.data())) return errno;
  rmdir(aside.c_str());  // only the name was wanted; taken again by a rename that never replaces
  if (int err = RenameWithoutReplacing(AT_FDCWD, b, aside)) return err;
  if (int err = RenameWithoutReplacing(AT_FDCWD, a, b)) {
    (void)RenameWithoutReplacing(AT_FDCWD, aside, b);  // the previous site back in its place
    return err;
  }
  return RenameWithoutReplacing(AT_FDCWD, aside, a);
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
  target_ = fs::absolute(outdir);
  if (!target_.has_filename()) target_ = target_.parent_path();
  std::string pattern = NameBeside(target_, "new");
  if (!mkdtemp(pattern.data())) throw SiteError(Failure("cannot make a folder beside", outdir));
  staging_ = pattern;
  // A web server reads the site as another user.
  chmod(staging_.c_str(), 0755);
  folder_.Reset(open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.IsOpen()) throw SiteError(Failure("cannot open", staging_));
  Write(kSiteMarkerName, kMarkerText);
}

SiteStaging::~SiteStaging() {
  folder_.Reset();
  std::error_code ignored;
  if (!committed_ && !staging_.empty()) fs::remove_all(staging_, ignored);
}

void SiteStaging::Write(std::string_view name, std::string_view bytes) {
  std::string file(name);
  UniqueFd fd(openat(folder_.get(), file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.IsOpen()) throw SiteError(Failure("cannot create", staging_ + "/" + file));
  int err = TryWriteAll(fd.get(), bytes.data(), bytes.size());
  if (int closeErr = fd.TryClose(); closeErr && !err) err = closeErr;
  if (err) throw SiteError(Failure("cannot write", staging_ + "/" + file, err));
}

void SiteStaging::Commit() {
  // The files reach the disk before the site they make up is in place.
  if (syncfs(folder_.get()) != 0) throw SiteError(Failure("cannot write", staging_));
  int err = RenameWithoutReplacing(AT_FDCWD, staging_, outdir_);
  if (err == 0) {
    committed_ = true;
    return;
  }
  if (err != EEXIST && err != ENOTEMPTY)
    throw SiteError(Failure("cannot put the site in place at", outdir_, err));
  // The previous site changes places with the new one; it then sits under
  // the staging name and is removed from there.
  if (int swapErr = ExchangeFolders(staging_, outdir_, target_))
    throw SiteError(Failure("cannot put the site in place at", outdir_, swapErr));
  // A folder put there since the check, by someone else, goes back.
  struct stat marker {};
  std::string oldMarker = staging_ + "/" + std::string(kSiteMarkerName);
  if (lstat(oldMarker.c_str(), &marker) != 0 || !S_ISREG(marker.st_mode)) {
    (void)ExchangeFolders(staging_, outdir_, target_);
    throw SiteError(outdir_ + ": is no longer a site vakedit published");
  }
  std::error_code error;
  fs::remove_all(staging_, error);
  committed_ = true;
  if (error) throw SiteError("cannot remove the previous site at " + staging_ + ": " + error.message());
}

}  // namespace vak
