/*
 * Gives a test a throwaway door directory and fills it with files. WriteRoom and WriteCount build
 * lines, WriteLines joins them through CrLf, and Write puts the bytes on disk. Read, Exists and
 * Names go to the file system directly and not through DoorDir, so a test sees the exact bytes and
 * spellings. The directory lasts as long as the TempDoor object.
 */
#include "tests/support/temp_door.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vak::test {

namespace fs = std::filesystem;

std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TempDoor::TempDoor() {
  std::string pattern = (fs::temp_directory_path() / "vakdoor-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; pattern then
  // holds the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  dir_ = std::make_unique<DoorDir>(path_);
}

TempDoor::~TempDoor() {
  dir_.reset();
  std::error_code ignored;
  // A test may have taken permissions away from the directory, and without them its entries could
  // not be deleted. Errors go to ignored because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDoor::Write(std::string_view name, std::string_view bytes) const {
  fs::path file = fs::path(path_) / std::string(name);
  // Lets a name contain a folder that does not exist yet.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + file.string());
}

void TempDoor::WriteLines(std::string_view name, const std::vector<std::string>& lines) const {
  Write(name, CrLf(lines));
}

void TempDoor::WriteRoom(long room, std::string_view title, const std::vector<std::string>& body,
                         const std::vector<std::pair<std::string, std::string>>& options,
                         std::string_view author) const {
  // With title T, author A and one option Go to 5, the lines are 7, T, 7, A, the body, `O, Go, 5.
  // The link is text, so a test can also write one that is no number.
  std::vector<std::string> lines{"7", std::string(title), "7", std::string(author)};
  lines.insert(lines.end(), body.begin(), body.end());
  for (const auto& [label, link] : options) {
    lines.push_back("`O");
    lines.push_back(label);
    lines.push_back(link);
  }
  WriteLines("RM" + std::to_string(room) + ".VAK", lines);
}

void TempDoor::WriteCount(long count, long c1, long c2, long c3) const {
  WriteLines("VAK.DAT", {std::to_string(count), std::to_string(c1), std::to_string(c2),
                         std::to_string(c3)});
}

std::string TempDoor::Read(std::string_view name) const {
  std::ifstream in(fs::path(path_) / std::string(name), std::ios::binary);
  // A missing file reads like an empty one; Exists tells them apart.
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDoor::Exists(std::string_view name) const {
  return fs::exists(fs::path(path_) / std::string(name));
}

std::vector<std::string> TempDoor::Names(std::string_view folder) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path_) / std::string(folder)))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

bool SetImmutable(const std::string& path, bool immutable) {
  // O_NONBLOCK keeps the open from hanging on a FIFO.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first so that only the immutable bit changes. If this fails, done
  // stops the write below.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

}  // namespace vak::test
