/*
 * Asks for consent to renumber only while another node is writing; otherwise it returns true and
 * leaves the screen alone.
 */
#include "screens/renumber_question.h"

#include "console/own_message.h"
#include "screens/yes_no.h"
#include "store/node_table.h"

namespace vak {

bool MayRenumberRooms(Session& session, LineStart lineStart) {
  if (!AnotherNodeIsWriting(session.door)) return true;
  Console& console = session.console;
  if (lineStart == LineStart::kEndLineFirst) console.WriteLineEnd();
  WriteOwnMessage(console,
                  " A node is writing a page; renumbering may misdirect it. Continue? [Y/N] : ");
  // A single key answers, without Enter, so the line is ended here for yes and no alike.
  uint8_t answer = console.ReadKeyCode();
  console.WriteLineEnd();
  return IsYes(answer);
}

}  // namespace vak
