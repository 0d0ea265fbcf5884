// vak_node DOORDIR NODE PARENT PAGES [PAUSE_MS]: a door node writing PAGES new pages
// behind the options 1..PAGES of room PARENT, as the door's own nodes do:
// test and claim the option in NODES.VAK, read the count, write the work
// file, raise the count, link the parent, rename the work file, release.
// Nothing is locked and every file is rewritten in place, so this is the
// other side of the protocol vakedit has to live with; it shares no code
// with vakedit. Prints "committed ROOM PARENT OPTION" per page it finished.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string door;
useconds_t stepPause = 0;  // between the protocol's steps, to widen every window

void Pause() {
  if (stepPause > 0) ::usleep(stepPause);
}

std::string PathOf(const std::string& name) {
  return door + "/" + name;
}

// The lines of a file, split at CR LF; empty when it cannot be opened.
std::vector<std::string> ReadLines(const std::string& name) {
  std::ifstream file(PathOf(name), std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  std::vector<std::string> lines;
  std::string text = bytes.str();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// Rewrites a file in place: truncate, then the whole text in one write, as
// a DOS program that builds its output in one buffer would.
bool WriteInPlace(const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  int fd = ::open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

long Number(const std::string& line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  char* end = nullptr;
  long value = std::strtol(line.c_str() + start, &end, 10);
  return (end == line.c_str() + start || *end != '\0') ? 0 : value;
}

// The node table's entries as (room line, option line), up to "END".
// A table without "END" is being rewritten by another node this moment:
// read it again, for a while, rather than write back what is half there.
std::vector<std::pair<std::string, std::string>> ReadNodeTable() {
  std::vector<std::string> lines = ReadLines("NODES.VAK");
  for (int attempt = 0;
       attempt < 200 && std::find(lines.begin(), lines.end(), "END") == lines.end(); ++attempt) {
    ::usleep(1000);
    lines = ReadLines("NODES.VAK");
  }
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i < lines.size() && lines[i] != "END"; i += 2) {
    entries.emplace_back(lines[i], i + 1 < lines.size() ? lines[i + 1] : "");
  }
  return entries;
}

bool WriteNodeEntry(long node, long room, long option) {
  auto entries = ReadNodeTable();
  std::vector<std::string> lines;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (static_cast<long>(k) == node) entries[k] = {std::to_string(room), std::to_string(option)};
    lines.push_back(entries[k].first);
    lines.push_back(entries[k].second);
  }
  lines.push_back("END");
  return WriteInPlace("NODES.VAK", lines);
}

bool InProgress(long room, long option) {
  for (const auto& entry : ReadNodeTable()) {
    if (Number(entry.first) == room && Number(entry.second) == option) return true;
  }
  return false;
}

// Sets the link of option `option` of the parent; false when it has none.
bool LinkParent(long parent, long option, long room) {
  std::string name = "RM" + std::to_string(parent) + ".VAK";
  std::vector<std::string> lines = ReadLines(name);
  long seen = 0;
  for (size_t i = 4; i < lines.size(); ++i) {
    if (lines[i] == "`O" && ++seen == option) {
      if (i + 2 >= lines.size()) return false;
      lines[i + 2] = std::to_string(room);
      return WriteInPlace(name, lines);
    }
  }
  return false;
}

// One page behind (parent, option). 0 when committed, else why not.
int WritePage(long node, long parent, long option) {
  if (InProgress(parent, option)) return 3;
  if (!WriteNodeEntry(node, parent, option)) return 4;
  Pause();
  std::string work = "WORK" + std::to_string(node) + ".VAK";
  std::vector<std::string> page = {"B",
                                   "Node " + std::to_string(node) + " page " +
                                       std::to_string(parent) + "." + std::to_string(option),
                                   "3",
                                   "Node" + std::to_string(node),
                                   "A node wrote this.",
                                   "`O",
                                   "Onwards",
                                   "0"};
  if (!WriteInPlace(work, page)) return 4;
  Pause();
  // Read the count again right before it is used, as the door does.
  std::vector<std::string> count = ReadLines("VAK.DAT");
  count.resize(4, "0");
  long room = Number(count[0]) + 1;
  count[0] = std::to_string(room);
  if (!WriteInPlace("VAK.DAT", count)) return 4;
  Pause();
  if (!LinkParent(parent, option, room)) return 5;
  Pause();
  std::string target = "RM" + std::to_string(room) + ".VAK";
  // DOS refuses to rename onto an existing file; so do we.
  if (::link(PathOf(work).c_str(), PathOf(target).c_str()) != 0) {
    WriteNodeEntry(node, 0, 0);
    return 6;
  }
  ::unlink(PathOf(work).c_str());
  WriteNodeEntry(node, 0, 0);
  std::printf("committed %ld %ld %ld\n", room, parent, option);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: vak_node DOORDIR NODE PARENT PAGES [PAUSE_MS]\n");
    return 2;
  }
  door = argv[1];
  long node = std::atol(argv[2]);
  long parent = std::atol(argv[3]);
  long pages = std::atol(argv[4]);
  if (argc == 6) stepPause = static_cast<useconds_t>(std::atol(argv[5]) * 1000);
  int failures = 0;
  for (long option = 1; option <= pages; ++option) {
    int why = WritePage(node, parent, option);
    if (why != 0) {
      std::printf("failed %ld %ld %d\n", parent, option, why);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
