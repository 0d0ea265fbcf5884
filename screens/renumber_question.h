// The question before rooms are renumbered while a node writes a page: its
// claim names a room and an option, and its commit would link whatever
// room then bears that number.
#pragma once

#include "screens/session.h"

namespace vak {

enum class LineStart {
  kAtLineStart,   // the cursor stands at the start of a line already
  kEndLineFirst,  // the cursor stands after a typed command
};

// True to go on: no other node is writing a page, or the sysop answered
// y or Y to the question.
bool MayRenumberRooms(Session& session, LineStart lineStart);

}  // namespace vak
