// The PC's 16 colours (blue = 1, red = 4) as the terminal's select-graphic-
// rendition parameters, for everything the program shows in text: the
// exact VGA palette as 24-bit colours where the terminal has them, else the
// 16 standard colours in the terminal's own order (red = 1, blue = 4).
#pragma once

#include <cstdint>  // for uint8_t
#include <string>   // for string

namespace platform {

// "38;2;r;g;b" / "48;2;r;g;b", or "30".."37", "90".."97" / "40".."47";
// a background takes the colour's low three bits, as the PC's does.
std::string ColourParameter(std::uint8_t colour, bool background, bool true_colour);

}  // namespace platform
