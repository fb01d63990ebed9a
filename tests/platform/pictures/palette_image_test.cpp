// Shrinking the graphics frame for a window too small for 640 x 480: every
// 1-pixel line and every stroke of the small font must stay visible, in its
// colour, and no ink may appear where the frame has none.
#include "platform/pictures/palette_image.h"

#include <gtest/gtest.h>

#include <algorithm>  // for max, min
#include <cstdlib>    // for abs
#include <random>     // for mt19937

#include "platform/pictures/graphics_draw.h"
#include "platform/pictures/stroked_font.h"

namespace {

using platform::Framebuffer;
using platform::PaletteImage;

struct Line {
  bool horizontal;
  int at;  // y of a horizontal line, x of a vertical one
  std::uint8_t colour;
};

// Single-pixel lines at awkward positions (first and last rows, neighbours
// one pixel apart) and small text at the font's base size.
constexpr Line kLines[] = {{true, 0, 10},   {true, 13, 15},  {true, 15, 12},  {true, 241, 10},
                           {true, 479, 14}, {false, 0, 10},  {false, 3, 15},  {false, 5, 12},
                           {false, 321, 10}, {false, 639, 14}};

Framebuffer LinesAndText() {
  Framebuffer frame;
  for (const Line& line : kLines) {
    if (line.horizontal) {
      platform::DrawLine(frame, {40, line.at}, {600, line.at}, {line.colour});
    } else {
      platform::DrawLine(frame, {line.at, 40}, {line.at, 440}, {line.colour});
    }
  }
  platform::DrawText(frame, 100, 100, "F05 2.5E+13 Median 0.8", {}, 10);
  platform::DrawText(frame, 100, 300, "PROBABILITY", {1, 1, platform::TextDirection::kUpward}, 10);
  return frame;
}

// Any ink in the target pixels within one pixel of where (x, y) lands.
bool InkNear(const PaletteImage& image, double x, double y) {
  const int cx = static_cast<int>(x), cy = static_cast<int>(y);
  for (int ty = std::max(cy - 1, 0); ty <= std::min(cy + 1, image.height - 1); ++ty)
    for (int tx = std::max(cx - 1, 0); tx <= std::min(cx + 1, image.width - 1); ++tx)
      if (image.At(tx, ty) != 0) return true;
  return false;
}

TEST(ShrinkKeepingInk, KeepsEveryLineAndStrokeAtEverySize) {
  const Framebuffer frame = LinesAndText();
  const platform::PixelSize sizes[] = {{533, 400}, {512, 384}, {416, 312}, {320, 240}, {213, 160}};
  for (const platform::PixelSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const PaletteImage image = platform::ShrinkKeepingInk(frame, size.width, size.height);
    ASSERT_EQ(image.width, size.width);
    ASSERT_EQ(image.height, size.height);
    const double sx = size.width / 640.0, sy = size.height / 480.0;

    // Each line is still a whole line where it lands, in its own colour
    // unless a neighbour shares its pixels.
    for (const Line& line : kLines) {
      int best_ink = 0, best_own = 0;
      const int across = line.horizontal ? image.height : image.width;
      const int lands = static_cast<int>(line.at * (line.horizontal ? sy : sx));
      for (int t = std::max(lands - 1, 0); t <= std::min(lands + 1, across - 1); ++t) {
        int ink = 0, own = 0;
        const int along = line.horizontal ? image.width : image.height;
        for (int s = 0; s < along; ++s) {
          const std::uint8_t c = line.horizontal ? image.At(s, t) : image.At(t, s);
          ink += c != 0;
          own += c == line.colour;
        }
        if (ink > best_ink) best_ink = ink, best_own = own;
      }
      const int length = static_cast<int>((line.horizontal ? 560 * sx : 400 * sy));
      EXPECT_GE(best_ink, length) << (line.horizontal ? "row " : "column ") << line.at;
      bool neighbour = false;
      for (const Line& other : kLines)
        neighbour = neighbour || (&other != &line && other.horizontal == line.horizontal &&
                                  std::abs(other.at - line.at) < 3);
      if (!neighbour) {
        EXPECT_GE(best_own * 2, best_ink) << (line.horizontal ? "row " : "column ") << line.at;
      }
    }
    // No source pixel of ink is lost, and no ink is made up.
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (frame.At(x, y) == 0) continue;
        ASSERT_TRUE(InkNear(image, x * sx, y * sy)) << x << "," << y;
      }
    }
    for (int ty = 0; ty < image.height; ++ty) {
      for (int tx = 0; tx < image.width; ++tx) {
        if (image.At(tx, ty) == 0) continue;
        bool source_ink = false;
        for (int y = static_cast<int>(ty / sy) - 1; y <= static_cast<int>((ty + 1) / sy) + 1; ++y)
          for (int x = static_cast<int>(tx / sx) - 1; x <= static_cast<int>((tx + 1) / sx) + 1; ++x)
            source_ink = source_ink || frame.At(x, y) != 0;
        ASSERT_TRUE(source_ink) << "made-up ink at " << tx << "," << ty;
      }
    }
  }
}

TEST(ShrinkKeepingInk, TheCurveWinsWhereItSharesAPixelWithTheGrid) {
  Framebuffer frame;
  frame.Set(0, 0, 10);  // grid
  frame.Set(1, 0, 15);  // curve
  EXPECT_EQ(platform::ShrinkKeepingInk(frame, 320, 240).At(0, 0), 15);
  frame.Set(0, 1, 10);  // more grid than curve
  EXPECT_EQ(platform::ShrinkKeepingInk(frame, 320, 240).At(0, 0), 10);
}

// Each target pixel is the vote of its box, however the boxes are found:
// here counted the plain way, on a seeded frame with empty boxes, boxes of
// one ink and boxes of mixed ink and ties.
TEST(ShrinkKeepingInk, EveryPixelIsTheVoteOfItsBox) {
  Framebuffer frame;
  std::mt19937 random(927);
  for (int y = 0; y < platform::kGraphicsHeight; ++y) {
    for (int x = 0; x < platform::kGraphicsWidth; ++x) {
      const unsigned draw = random() % 8;
      // Black mostly; bands of one colour; sparse pixels of any colour.
      if (draw == 0) frame.Set(x, y, static_cast<std::uint8_t>(random() % 16));
      if (draw == 1 && (y / 7) % 3 == 0) frame.Set(x, y, static_cast<std::uint8_t>(10 + (x / 50) % 6));
    }
  }
  const platform::PixelSize sizes[] = {{490, 368}, {533, 400}, {320, 240}, {101, 77}};
  for (const platform::PixelSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const PaletteImage image = platform::ShrinkKeepingInk(frame, size.width, size.height);
    for (int ty = 0; ty < size.height; ++ty) {
      for (int tx = 0; tx < size.width; ++tx) {
        int count[16] = {};
        for (int y = ty * 480 / size.height; y < (ty + 1) * 480 / size.height; ++y)
          for (int x = tx * 640 / size.width; x < (tx + 1) * 640 / size.width; ++x) ++count[frame.At(x, y)];
        int want = 0;
        for (int colour = 15; colour >= 1; --colour)
          if (count[colour] > count[want] || (want == 0 && count[colour] > 0)) want = colour;
        ASSERT_EQ(image.At(tx, ty), want) << "at " << tx << "," << ty;
      }
    }
  }
}

TEST(FitFrame, LargestFourToThreeThatFits) {
  struct Case {
    int width, height;
    platform::PixelSize want;
  };
  const Case cases[] = {{640, 480, {640, 480}}, {1600, 900, {640, 480}}, {640, 384, {512, 384}},
                        {480, 312, {416, 312}}, {300, 900, {300, 225}},  {2, 2, {0, 0}}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::FitFrame(c.width, c.height), c.want) << c.width << "x" << c.height;
}

}  // namespace
