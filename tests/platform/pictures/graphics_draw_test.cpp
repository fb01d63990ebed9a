/*
 * Draws lines, polylines, bars and outlines into empty frames and compares the lit pixels with
 * lists or counts worked out by hand. Lit turns a frame into such a list. The last test sends a
 * frame through the PNG encoder and decoder, which must give back the same colour indices.
 */
#include "platform/pictures/graphics_draw.h"

#include <gtest/gtest.h>

#include <string>  // for string
#include <vector>  // for vector

#include "platform/pictures/png_image.h"

namespace {

using platform::Framebuffer;
using platform::LineStyle;
using platform::LineWidth;
using platform::Pen;
using platform::Point;

// Scans row by row, so expected lists must be sorted by y and then x, whichever way the line was
// drawn. Colour 0 counts as unlit.
std::vector<Point> Lit(const Framebuffer& frame) {
  std::vector<Point> lit;
  for (int y = 0; y < platform::kGraphicsHeight; ++y) {
    for (int x = 0; x < platform::kGraphicsWidth; ++x) {
      if (frame.At(x, y) != 0) lit.push_back({x, y});
    }
  }
  return lit;
}

TEST(GraphicsDraw, LinesLightExactlyTheirPixels) {
  struct Case {
    const char* what;
    Point a, b;
    Pen pen;
    std::vector<Point> lit;  // in row order
  };
  const Pen solid{9, LineStyle::kSolid, LineWidth::kNormal};
  const Pen dotted{9, LineStyle::kDotted, LineWidth::kNormal};
  const Pen thick{9, LineStyle::kSolid, LineWidth::kThick};
  // The dot pattern counts from the first point given, not from the lower coordinate. From (5, 9)
  // up to (5, 3), rows 9 and 8 are lit, 7 and 6 dark, 5 and 4 lit, and 3 dark.
  const Case cases[] = {
      {"solid, both ends", {10, 5}, {13, 5}, solid, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
      {"diagonal", {3, 3}, {1, 1}, solid, {{1, 1}, {2, 2}, {3, 3}}},
      {"single point", {7, 7}, {7, 7}, solid, {{7, 7}}},
      {"dotted two on two off from the start", {20, 0}, {27, 0}, dotted,
       {{20, 0}, {21, 0}, {24, 0}, {25, 0}}},
      {"dotted upward starts at the bottom", {5, 9}, {5, 3}, dotted,
       {{5, 4}, {5, 5}, {5, 8}, {5, 9}}},
      {"thick horizontal: three rows", {2, 10}, {3, 10}, thick,
       {{2, 9}, {3, 9}, {2, 10}, {3, 10}, {2, 11}, {3, 11}}},
      {"thick vertical: three columns", {10, 2}, {10, 3}, thick,
       {{9, 2}, {10, 2}, {11, 2}, {9, 3}, {10, 3}, {11, 3}}},
      {"clipped at the corner", {-3, -3}, {1, 1}, solid, {{0, 0}, {1, 1}}},
      {"clipped at the far edge", {638, 479}, {641, 479}, solid, {{638, 479}, {639, 479}}},
  };
  for (const Case& c : cases) {
    Framebuffer frame;
    platform::DrawLine(frame, c.a, c.b, c.pen);
    EXPECT_EQ(Lit(frame), c.lit) << c.what;
  }
}

TEST(GraphicsDraw, FarOffLinesAndBarsLeaveTheScreenAlone) {
  Framebuffer frame;
  // The line passes through the screen's rows but ends at x = -20000, so no pixel of it comes into
  // view.
  platform::DrawLine(frame, {-30000, -5}, {-20000, 30000}, {15});
  platform::FillBar(frame, {700, 500}, {900, 900}, 15);
  EXPECT_TRUE(Lit(frame).empty());
}

TEST(GraphicsDraw, PolylinesRectanglesAndBars) {
  Framebuffer frame;
  const Point path[] = {{1, 1}, {3, 1}, {3, 3}};
  platform::DrawPolyline(frame, path, {4});
  EXPECT_EQ(Lit(frame), (std::vector<Point>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}))
      << "open: no closing segment";

  Framebuffer box;
  platform::FillBar(box, {12, 12}, {10, 10}, 7);  // corners in any order
  EXPECT_EQ(Lit(box).size(), 9u);
  // Colour 0 erases: the 3 by 3 bar of 9 pixels keeps a ring of 8, as many as the outline lights.
  platform::FillBar(box, {11, 11}, {11, 11}, 0);
  platform::DrawRectangle(box, {20, 20}, {22, 22}, {2});
  EXPECT_EQ(box.At(11, 11), 0);
  EXPECT_EQ(box.At(10, 12), 7);
  EXPECT_EQ(Lit(box).size(), 8u + 8u) << "ring of the bar and the outline";
  EXPECT_EQ(box.At(21, 21), 0) << "an outline only";
}

TEST(GraphicsPng, RoundTripsIndexForIndex) {
  Framebuffer frame;
  // Sixteen bands of 40 columns fill the 640 exactly, so every colour index has to survive the
  // trip.
  for (int i = 0; i < 16; ++i) platform::FillBar(frame, {i * 40, 0}, {i * 40 + 39, 479}, static_cast<std::uint8_t>(i));
  // One odd pixel in the last corner shows up a lost final row or column.
  frame.Set(639, 479, 3);
  const std::string png = platform::EncodePng(frame);
  ASSERT_FALSE(png.empty());
  const auto back = platform::DecodePng(png);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, frame);
  EXPECT_FALSE(platform::DecodePng(png.substr(0, png.size() / 2)).has_value()) << "truncated";
  EXPECT_FALSE(platform::DecodePng("not a picture").has_value());
}

}  // namespace
