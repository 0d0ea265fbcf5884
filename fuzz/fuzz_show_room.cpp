// The page display on an arbitrary room file, through a scripted console:
// any bytes in a room, markup, options and links included, are drawn or
// end in the program's own error 106, never a crash. The first byte picks
// how many keys the sysop has ready for "<MORE>" pauses.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "browser/show_room.h"
#include "console/console.h"
#include "fuzz/fuzz_door.h"
#include "platform/doorfs/dos_error.h"
#include "screens/browser_state.h"
#include "screens/session.h"
#include "tests/support/scripted_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view room(reinterpret_cast<const char*>(data + 1), size - 1);
  vak::fuzz::PutFile("RM1.VAK", room);
  vak::test::ScriptedIo io(std::string(data[0] % 8, '\r'));
  vak::Console console(io);
  vak::Session session{console, vak::fuzz::FuzzDoor()};
  vak::BrowserState state;
  state.roomCount = 1;
  state.sysopNames = {"Ann", "Lee"};
  try {
    vak::ShowRoom(session, state);
  } catch (const vak::RunTimeError& error) {
    if (error.code() != 106) std::abort();
  } catch (const vak::InputEnded&) {
  } catch (const vak::LeaveBrowser&) {
  }
  return 0;
}
