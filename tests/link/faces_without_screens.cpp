// The command line with the map and the site, and nothing else: what its
// link pulls in is what the command line, the map and the site need.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "map/draw_map.h"
#include "publish/publish_site.h"

int main(int argc, char** argv) {
  // Taken by address, so the link keeps them even where the command line
  // would not reach them.
  volatile auto draw = &vak::DrawMap;
  volatile auto publish = &vak::PublishSite;
  (void)draw;
  (void)publish;
  std::vector<std::string> args(argv + 1, argv + argc);
  return vak::RunCommandLine(args, std::cout, std::cerr, false).status;
}
