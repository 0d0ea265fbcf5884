// A scripted console on a door directory of its own: what a scenario test
// drives a screen with.
#pragma once

#include <gtest/gtest.h>

#include "console/console.h"
#include "screens/session.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_io.h"
#include "tests/support/temp_door.h"

namespace vak::test {

class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedIo io;
  Console console{io};
  TempDoor door;
  Session session{console, door.dir()};

  const Screen& screen() const { return console.screen(); }
  std::string Row(int row) const { return test::Row(screen(), row); }
  std::string ScreenText() const { return test::ScreenText(screen()); }
  int ColourAt(int column, int row) const { return test::ColourAt(screen(), column, row); }
};

}  // namespace vak::test
