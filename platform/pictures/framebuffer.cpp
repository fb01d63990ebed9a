/*
 * Supplies the fixed 16-colour palette and expands the framebuffer's palette indices through it
 * into RGBA bytes.
 */
#include "platform/pictures/framebuffer.h"

#include <algorithm>  // for fill

namespace platform {

const std::array<Rgb, 16>& VgaPalette() {
  static constexpr std::array<Rgb, 16> kPalette{{
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  }};
  return kPalette;
}

void Framebuffer::Clear(std::uint8_t colour) {
  // The mask keeps indices within 0-15, as Set does (17 is stored as 1); ToRgba relies on this,
  // since it indexes the palette without a check.
  std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(colour & 15));
}

std::vector<std::uint8_t> Framebuffer::ToRgba() const {
  const auto& palette = VgaPalette();
  std::vector<std::uint8_t> rgba;
  // Reserves all 640 x 480 x 4 = 1,228,800 bytes at once, so the inserts never reallocate.
  rgba.reserve(pixels_.size() * 4);
  for (std::uint8_t index : pixels_) {
    const Rgb& c = palette[index];
    rgba.insert(rgba.end(), {c.r, c.g, c.b, 0xFF});
  }
  return rgba;
}

}  // namespace platform
