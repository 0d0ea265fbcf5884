// The claim of EditorNode's entry in NODES.VAK for one authoring run. It is
// released when the run ends, and, best effort, on every way the program
// ends before that (Ctrl-Break, hang-up, a run-time error): a claim left
// behind would block the option for every node until the sysop sets the
// node table up again.
#pragma once

#include <cstdint>

#include "platform/doorfs/door_dir.h"

namespace vak {

class ClaimHold {
 public:
  // Takes over a claim that ClaimNodeEntry has just made for the node.
  ClaimHold(const DoorDir& door, int16_t node) : door_(door), node_(node) {}
  // Releases a claim still held, ignoring any failure: the program is
  // already on its way out.
  ~ClaimHold();
  ClaimHold(const ClaimHold&) = delete;
  ClaimHold& operator=(const ClaimHold&) = delete;

  // Frees the node's entry; a failure ends the program as usual.
  void Release();
  bool IsHeld() const { return held_; }

 private:
  const DoorDir& door_;
  int16_t node_;
  bool held_ = true;
};

}  // namespace vak
