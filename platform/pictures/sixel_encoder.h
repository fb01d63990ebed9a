// The graphics frame as a sixel picture that uses exactly the 16 palette
// colours as its colour registers, so it shows pixel for pixel on terminals
// that offer only the 16 registers of a VT340.
#pragma once

#include <string>  // for string

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/palette_image.h"

namespace platform {

// A device control string drawing the picture at the cursor.
std::string EncodeSixelPicture(const PaletteImage& picture);
// The same for the whole 640 x 480 frame.
std::string EncodeSixelPicture(const Framebuffer& frame);

}  // namespace platform
