/*
 * Each notice ends by waiting for a key and dropping its code, so the text stays readable until
 * the caller draws its next screen.
 */
#include "packs/pack_messages.h"

#include "console/pc_colours.h"

namespace vak {

void ShowInvalidPackName(Console& console) {
  console.SetTextColour(kRed);
  console.WriteLineEnd();
  console.WriteText(" INVALID PACK NAME! ");
  console.WriteLineEnd();
  console.WriteLineEnd();
  // Without this, red would carry over into later text.
  console.SetTextColour(kLightBlue);
  console.ReadKeyCode();
}

void ShowArchiverFailure(Console& console) {
  console.SetTextColour(kLightBlue);
  console.WriteText(" FILE NOT FOUND OR DOS ERROR!! ");
  console.WriteLineEnd();
  console.ReadKeyCode();
}

}  // namespace vak
