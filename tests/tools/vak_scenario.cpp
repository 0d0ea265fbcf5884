// vak_scenario DOORDIR KEYFILE: one vakedit session without a terminal.
// Keys come from KEYFILE ("-" for standard input) in the DOS keyboard's byte
// form: a byte per ordinary key, 0 and the scan code for an extended key.
// Prints the final screen as 25 lines and exits with the program's status,
// so strace, kill and node tests can wrap a whole session.
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "console/console.h"
#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"
#include "screens/session.h"
#include "shell/program.h"

namespace {

// Hands out the script one key per wait, as a sysop types them; when the
// script is spent, input has ended and the program stops.
class KeyFileIo : public vak::ConsoleIo {
 public:
  explicit KeyFileIo(std::string script) : script_(std::move(script)) {}

  bool WaitForKeys(const vak::Screen&, std::deque<vak::Key>& keys) override {
    if (next_ >= script_.size()) return false;
    uint8_t byte = static_cast<uint8_t>(script_[next_++]);
    if (byte == 0 && next_ < script_.size()) {
      keys.push_back(vak::ExtendedKey(static_cast<uint8_t>(script_[next_++])));
    } else {
      keys.push_back(vak::NormalKey(byte));
    }
    return true;
  }

 private:
  std::string script_;
  size_t next_ = 0;
};

std::string ReadScript(const std::string& name) {
  std::ostringstream bytes;
  if (name == "-") {
    bytes << std::cin.rdbuf();
  } else {
    std::ifstream file(name, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + name);
    bytes << file.rdbuf();
  }
  return bytes.str();
}

void PrintScreen(const vak::Screen& screen) {
  for (int row = 1; row <= vak::Screen::kRows; ++row) {
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    std::cout << text << '\n';
  }
  std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vak_scenario DOORDIR KEYFILE\n";
    return 2;
  }
  std::string script;
  try {
    script = ReadScript(argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "vak_scenario: " << error.what() << '\n';
    return 2;
  }
  KeyFileIo io(std::move(script));
  vak::Console console(io);
  int status;
  try {
    vak::DoorDir door(argv[1]);
    vak::Session session{console, door};
    status = vak::RunProgram(session);
  } catch (const vak::RunTimeError& error) {
    console.WriteErrorReport(error.code());
    status = error.code();
  }
  PrintScreen(console.screen());
  return status;
}
