#include "packs/pack_messages.h"

namespace vak {

void ShowInvalidPackName(Console& console) {
  console.SetTextColour(4);
  console.WriteLineEnd();
  console.WriteText(" INVALID PACK NAME! ");
  console.WriteLineEnd();
  console.WriteLineEnd();
  console.SetTextColour(9);
  console.ReadKeyCode();
}

void ShowArchiverFailure(Console& console) {
  console.SetTextColour(9);
  console.WriteText(" FILE NOT FOUND OR DOS ERROR!! ");
  console.WriteLineEnd();
  console.ReadKeyCode();
}

}  // namespace vak
