// The 640 x 480 picture of the 16-colour graphics mode, one palette index per
// pixel, and the standard VGA palette that gives the indices their colours.
#pragma once

#include <array>    // for array
#include <cstdint>  // for uint8_t
#include <vector>   // for vector

namespace platform {

inline constexpr int kGraphicsWidth = 640;
inline constexpr int kGraphicsHeight = 480;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16 colours a VGA card shows after a mode set: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light blue,
// 10 light green, 11 light cyan, 12 light red, 13 light magenta, 14 yellow,
// 15 white.
const std::array<Rgb, 16>& VgaPalette();

class Framebuffer {
 public:
  Framebuffer() : pixels_(kGraphicsWidth * kGraphicsHeight, 0) {}

  static bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < kGraphicsWidth && y < kGraphicsHeight;
  }
  // Pixels outside the screen are clipped: setting does nothing, reading
  // gives 0.
  void Set(int x, int y, std::uint8_t colour) {
    if (Inside(x, y)) pixels_[y * kGraphicsWidth + x] = static_cast<std::uint8_t>(colour & 15);
  }
  std::uint8_t At(int x, int y) const { return Inside(x, y) ? pixels_[y * kGraphicsWidth + x] : 0; }
  void Clear(std::uint8_t colour = 0);

  // Row by row, top first.
  const std::vector<std::uint8_t>& Indices() const { return pixels_; }
  // Four bytes (red, green, blue, opaque alpha) per pixel, for encoders.
  std::vector<std::uint8_t> ToRgba() const;

  friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

 private:
  std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
