/*
 * Makes pictures of other sizes from the frame's palette indices without blending, so each output
 * pixel has a colour that occurs in the source area it stands for. Enlarging repeats pixels and
 * rows; shrinking divides the frame into boxes and picks one colour per box. FitFrame supplies a
 * size for the shrinking, but its {0, 0} must be caught by the caller, since the clamp there would
 * turn it into a 1 x 1 picture.
 */
#include "platform/pictures/palette_image.h"

#include <algorithm>  // for clamp, max, min
#include <cstddef>    // for ptrdiff_t, size_t
#include <array>      // for array

namespace platform {

PaletteImage WholeFrame(const Framebuffer& frame) {
  return {kGraphicsWidth, kGraphicsHeight, frame.Indices()};
}

// Widens each source row once, then repeats the finished row factor - 1 times: with factor 3 the
// pixels 1 2 become 1 1 1 2 2 2 on three rows. A factor below 1 counts as 1.
PaletteImage EnlargeFrame(const Framebuffer& frame, int factor) {
  factor = std::max(factor, 1);
  const auto f = static_cast<std::size_t>(factor);
  PaletteImage out{kGraphicsWidth * factor, kGraphicsHeight * factor, {}};
  out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  const std::vector<std::uint8_t>& source = frame.Indices();
  for (std::size_t y = 0; y < kGraphicsHeight; ++y) {
    const auto row = source.begin() + static_cast<std::ptrdiff_t>(y * kGraphicsWidth);
    const std::size_t row_start = out.pixels.size();
    for (auto pixel = row; pixel != row + kGraphicsWidth; ++pixel)
      out.pixels.insert(out.pixels.end(), f, *pixel);
    for (std::size_t copy = 1; copy < f; ++copy)
      out.pixels.insert(out.pixels.end(), out.pixels.begin() + static_cast<std::ptrdiff_t>(row_start),
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(row_start) +
                            static_cast<std::ptrdiff_t>(out.width));
  }
  return out;
}

PaletteImage ShrinkKeepingInk(const Framebuffer& frame, int width, int height) {
  // The lower limit avoids dividing by zero in edges; the upper one gives each box at least one
  // source pixel.
  width = std::clamp(width, 1, kGraphicsWidth);
  height = std::clamp(height, 1, kGraphicsHeight);
  PaletteImage out{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) *
                                             static_cast<std::size_t>(height))};
  // Source box edges: target pixel t covers [edge[t], edge[t + 1]), so every
  // source pixel lands in exactly one box and none is skipped.
  auto edges = [](int target, int source) {
    std::vector<int> edge(static_cast<std::size_t>(target) + 1);
    // Multiplying before dividing spreads the remainder: 640 pixels on 3 targets give the edges 0,
    // 213, 426, 640.
    for (int t = 0; t <= target; ++t) edge[static_cast<std::size_t>(t)] = t * source / target;
    return edge;
  };
  const std::vector<int> xs = edges(width, kGraphicsWidth);
  const std::vector<int> ys = edges(height, kGraphicsHeight);
  const std::vector<std::uint8_t>& source = frame.Indices();
  for (int ty = 0; ty < height; ++ty) {
    const int y0 = ys[static_cast<std::size_t>(ty)], y1 = ys[static_cast<std::size_t>(ty) + 1];
    std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(width);
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = xs[static_cast<std::size_t>(tx)], x1 = xs[static_cast<std::size_t>(tx) + 1];
      // Most boxes hold no ink or ink of one colour: only a box with two
      // colours of ink needs them counted.
      std::uint8_t ink = 0;
      bool mixed = false;
      for (int y = y0; y < y1 && !mixed; ++y) {
        const std::uint8_t* row = source.data() + static_cast<std::size_t>(y) * kGraphicsWidth;
        for (int x = x0; x < x1; ++x) {
          const std::uint8_t colour = row[x];
          if (colour == 0 || colour == ink) continue;
          if (ink != 0) {
            mixed = true;
            break;
          }
          ink = colour;
        }
      }
      if (mixed) {
        // The first pass stopped at the second ink colour, so the whole box is counted anew. An
        // index must be below 16 to stay within the array.
        std::array<int, 16> count{};
        for (int y = y0; y < y1; ++y) {
          const std::uint8_t* row = source.data() + static_cast<std::size_t>(y) * kGraphicsWidth;
          for (int x = x0; x < x1; ++x) ++count[row[x]];
        }
        ink = 0;
        // Going upwards with >= lets the higher index win a tie; while ink is 0, a colour is
        // compared with itself and so accepted. Counts of 2 for colour 7 and 3 each for 9 and 12
        // choose 7, then 9, then 12.
        for (std::uint8_t colour = 1; colour < 16; ++colour)
          if (count[colour] > 0 && count[colour] >= count[ink == 0 ? colour : ink]) ink = colour;
      }
      target[tx] = ink;
    }
  }
  return out;
}

PixelSize FitFrame(int width, int height) {
  if (width >= kGraphicsWidth && height >= kGraphicsHeight) return {kGraphicsWidth, kGraphicsHeight};
  // The tighter side decides: 101 x 100 gives h = 75 and a width of 100. Below 3 rows, which
  // includes negative sizes, nothing fits, so the smallest result is 4 x 3.
  const int h = std::min(height, width * 3 / 4);
  if (h < 3) return {};
  return {h * 4 / 3, h};
}

}  // namespace platform
