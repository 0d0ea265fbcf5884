// A door directory of its own for each test, removed afterwards, with
// helpers to lay down and read back files byte for byte.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"

namespace vak::test {

class TempDoor {
 public:
  TempDoor();
  ~TempDoor();
  TempDoor(const TempDoor&) = delete;
  TempDoor& operator=(const TempDoor&) = delete;

  const std::string& path() const { return path_; }
  const DoorDir& dir() const { return *dir_; }

  // Writes a file by its exact name (folders made as needed).
  void Write(std::string_view name, std::string_view bytes) const;
  // Writes the lines, each followed by CR LF.
  void WriteLines(std::string_view name, const std::vector<std::string>& lines) const;
  // A room file from its header, body lines and options (label, link).
  void WriteRoom(long room, std::string_view title, const std::vector<std::string>& body,
                 const std::vector<std::pair<std::string, std::string>>& options = {},
                 std::string_view author = "Tester") const;
  void WriteCount(long count, long c1 = 0, long c2 = 0, long c3 = 0) const;

  std::string Read(std::string_view name) const;  // exact name; "" when missing
  bool Exists(std::string_view name) const;       // exact name
  // Every entry of the directory (or a folder in it), sorted.
  std::vector<std::string> Names(std::string_view folder = "") const;

 private:
  std::string path_;
  std::unique_ptr<DoorDir> dir_;
};

// Sets or clears the immutable attribute, which stands for a file another
// user owns: no check of the program sees it, and a rename over it fails.
// False where the file system or the user's rights do not allow it.
bool SetImmutable(const std::string& path, bool immutable);

// The lines joined with CR LF after each.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace vak::test
