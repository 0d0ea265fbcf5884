// Files that close themselves. InputFile reads; AtomicFile replaces a data
// file so that a reader sees either the old or the new file whole, never a
// half-written one; DirectFile is written in place (the work file only).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/replacement_file.h"
#include "platform/doorfs/unique_fd.h"

namespace vak {

class InputFile {
 public:
  InputFile() = default;
  // `name` is what a failed read reports as the file.
  InputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  bool IsOpen() const { return fd_.IsOpen(); }
  // Reads up to size bytes; 0 at the end. Throws RunTimeError on failure.
  size_t Read(char* buffer, size_t size);
  void Close() { fd_.Reset(); }
  // The file's spelling on disk; "" when opened without one.
  const std::string& name() const { return name_; }

 private:
  UniqueFd fd_;
  std::string name_;
};

class AtomicFile {
 public:
  // Starts the replacement of a file. Throws RunTimeError(5) when the
  // existing file is read-only, as DOS refuses to create over it.
  AtomicFile(const DoorDir& dir, std::string_view dosPath, Durability durability);

  void Write(std::string_view bytes);
  // Writes the text and CR LF.
  void WriteLine(std::string_view text);
  // Puts the new file in place of the old; until then the old one stands.
  void Commit();
  const std::string& target() const { return file_.target(); }

 private:
  void Flush();

  ReplacementFile file_;
  Durability durability_;
  std::string buffer_;
};

// A file created anew and written as the text comes, so that a crash leaves
// what was written so far.
class DirectFile {
 public:
  DirectFile(const DoorDir& dir, std::string_view dosPath);

  void WriteLine(std::string_view text);
  void Close();
  bool IsOpen() const { return fd_.IsOpen(); }
  const std::string& target() const { return target_; }

 private:
  std::string target_;
  UniqueFd fd_;
};

// Replaces a whole file with the given bytes.
void WriteWholeFile(const DoorDir& dir, std::string_view dosPath, std::string_view bytes,
                    Durability durability);

// Temporary files of the program are named "~VAK" + digits + ".TMP", a
// name that no pattern the program deletes, moves or packs by matches.
bool IsTemporaryName(std::string_view name);
// A temporary name in the folder ("" for the door directory) that no copy
// of the program in this or another process is likely to take at once;
// the caller creates it exclusively and asks again when it exists.
std::string NextTemporaryName(const std::string& folder);

// Writes every byte, a short write continued; 0 or the errno.
[[nodiscard]] Errno TryWriteAll(int fd, const char* data, size_t size);

// A plain file without any write permission: DOS's read-only attribute.
bool IsReadOnlyFileMode(mode_t mode);
// The same for a plain file's permission bits alone (as ExactFileMode and
// ExactPlainFileMode give them).
bool IsReadOnlyPermissions(mode_t permissions);

// The folder part of a path as the *at() calls take it ("" for none).
std::string FolderOf(const std::string& path);

}  // namespace vak
