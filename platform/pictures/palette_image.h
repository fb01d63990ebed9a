// A picture of any size in the 16 palette colours, and the down-scaling of
// the graphics frame to a smaller one that keeps its ink: every 1-pixel line
// and every stroke of the small font stays visible.
#pragma once

#include <cstdint>  // for uint8_t
#include <vector>   // for vector

#include "platform/pictures/framebuffer.h"

namespace platform {

struct PaletteImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // palette indices, row by row, top first

  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The frame as it is, pixel for pixel.
PaletteImage WholeFrame(const Framebuffer& frame);

// The frame with every pixel repeated factor x factor times (factor >= 1).
PaletteImage EnlargeFrame(const Framebuffer& frame, int factor);

// The frame shrunk to width x height (each at most the frame's, at least 1).
// Every target pixel covers a box of source pixels; any ink (a colour other
// than the black background) in the box inks it, in the colour most of the
// box's ink has (on a tie the higher palette index: curves over grid and
// text). No target pixel is inked without ink beneath it.
PaletteImage ShrinkKeepingInk(const Framebuffer& frame, int width, int height);

// The largest 4:3 size, at most the frame's, that fits width x height
// pixels; {0, 0} when nothing fits.
struct PixelSize {
  int width = 0, height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
PixelSize FitFrame(int width, int height);

}  // namespace platform
