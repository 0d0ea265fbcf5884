// The colours of the PC's text screen that the screens use, by name: the
// numbers are the DOS attribute values the door's nodes show, so a caller
// and the sysop see the same colours.
#pragma once

namespace vak {

inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightBlue = 9;
inline constexpr int kWhite = 15;

// Plain text, the colour DOS starts in and the screens return to.
inline constexpr int kTextColour = kLightGrey;

}  // namespace vak
