/*
 * Checks whether a site may go to a path, then builds it in a staging folder and moves it into
 * place. SiteStaging's constructor makes and opens that folder, Write creates files through the
 * open descriptor, and Commit flushes them to disk before the move, so each Write belongs before
 * Commit. The marker ties one publish to the next: the constructor writes it, and both
 * SiteFolderRefusal and Commit look for it in a folder already there.
 */
#include "publish/site_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/doorfs/files.h"
#include "platform/doorfs/outside_folders.h"

namespace vak {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarkerText =
    "This folder is a web site that vakedit published. The next publish\r\n"
    "replaces the whole folder.\r\n";

// Resolves links in the part of the path that exists, so a site folder not made yet can still be
// compared with the door.
fs::path Canonical(const std::string& path) {
  std::error_code error;
  fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::path(path) : full;
}

// True when `inner` is `outer` or lies inside it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components, not characters: /srv/door2 is not inside /srv/door, because
  // "door2" differs from "door" before outer is used up.
  auto [end, unused] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  (void)unused;
  return end == outer.end();
}

std::string Failure(std::string_view what, const std::string& path, Errno err = Errno(errno)) {
  return std::string(what) + " " + path + ": " + std::strerror(err.value());
}

// A fresh name beside the site, for a folder of vakedit's own there.
std::string NameBeside(const fs::path& target, std::string_view purpose) {
  // For /srv/site and "new" this gives /srv/.site.vakedit-new-XXXXXX.
  return target.parent_path().string() + "/." + target.filename().string() + ".vakedit-" +
         std::string(purpose) + "-XXXXXX";
}

bool HoldsMarker(const std::string& folder) {
  PathKind kind;
  return !LookAtPath(folder + "/" + std::string(kSiteMarkerName), kind) &&
         kind == PathKind::kPlainFile;
}

}  // namespace

std::string SiteFolderRefusal(const std::string& outdir, const std::string& doorPath) {
  fs::path site = Canonical(outdir);
  fs::path door = Canonical(doorPath);
  if (IsWithin(site, door)) return outdir + ": is the door directory or inside it";
  if (IsWithin(door, site)) return outdir + ": holds the door directory";
  PathKind kind;
  if (Errno err = LookAtPath(outdir, kind)) return Failure("cannot examine", outdir, err);
  if (kind == PathKind::kMissing) return "";
  // An empty folder without the marker is refused too.
  if (kind != PathKind::kFolder || !HoldsMarker(outdir))
    return outdir + ": is not a site vakedit published; publish into a new folder";
  return "";
}

SiteStaging::SiteStaging(const std::string& outdir) : outdir_(outdir) {
  target_ = fs::absolute(outdir);
  // "/srv/site/" has an empty filename; left so, NameBeside would name a folder inside the site
  // instead of beside it.
  if (!target_.has_filename()) target_ = target_.parent_path();
  std::string pattern = NameBeside(target_, "new");
  if (Errno err = MakeFreshFolder(pattern))
    throw SiteError(Failure("cannot make a folder beside", outdir, err));
  staging_ = pattern;
  folder_ = OpenFolder(staging_);
  if (!folder_.IsOpen()) throw SiteError(Failure("cannot open", staging_));
  Write(kSiteMarkerName, kMarkerText);
}

SiteStaging::~SiteStaging() {
  folder_.Reset();
  // A destructor should not throw, so a failed removal goes unreported.
  if (!committed_ && !staging_.empty()) (void)RemoveFolderAtPath(staging_);
}

void SiteStaging::Write(std::string_view name, std::string_view bytes) {
  std::string file(name);
  UniqueFd fd = CreateNewFileIn(folder_.get(), file);
  if (!fd.IsOpen()) throw SiteError(Failure("cannot create", staging_ + "/" + file));
  Errno err = TryWriteAll(fd.get(), bytes.data(), bytes.size());
  // Closing can report a write that failed late; an earlier write error takes precedence.
  if (Errno closeErr = fd.TryClose(); closeErr && !err) err = closeErr;
  if (err) throw SiteError(Failure("cannot write", staging_ + "/" + file, err));
}

void SiteStaging::Commit() {
  // The files reach the disk before the site they make up is in place.
  if (Errno err = SyncFolderFileSystem(folder_.get()))
    throw SiteError(Failure("cannot write", staging_, err));
  // This succeeds when nothing stands at outdir_; EEXIST or ENOTEMPTY means a folder is there and
  // leads to the exchange below.
  Errno err = MoveFolderWithoutReplacing(staging_, outdir_);
  if (!err) {
    committed_ = true;
    return;
  }
  if (err != Errno(EEXIST) && err != Errno(ENOTEMPTY))
    throw SiteError(Failure("cannot put the site in place at", outdir_, err));
  // The previous site changes places with the new one; it then sits under
  // the staging name and is removed from there.
  if (Errno swapErr = ExchangeFolders(staging_, outdir_, NameBeside(target_, "old")))
    throw SiteError(Failure("cannot put the site in place at", outdir_, swapErr));
  // A folder put there since the check, by someone else, goes back.
  if (!HoldsMarker(staging_)) {
    (void)ExchangeFolders(staging_, outdir_, NameBeside(target_, "old"));
    throw SiteError(outdir_ + ": is no longer a site vakedit published");
  }
  std::string failed = RemoveFolderAtPath(staging_);
  // Set even when the removal failed: the new site is already in place, and the destructor must
  // not try the removal again.
  committed_ = true;
  if (!failed.empty()) throw SiteError("cannot remove the previous site at " + staging_ + ": " + failed);
}

}  // namespace vak
