/*
 * Draws text in the stroked font and measures the rectangle its ink covers. InkOf draws on a fresh
 * frame and Ink finds the bounds, so most tests compare one Box with numbers worked out from the
 * advance, the cap height and the scale factors. The others look at single pixels, where the
 * bounds alone would not show which way a letter is turned or which letter was clipped.
 */
#include "platform/pictures/stroked_font.h"

#include <gtest/gtest.h>

#include <string>  // for string

namespace {

using platform::Framebuffer;
using platform::HorizontalJustify;
using platform::TextDirection;
using platform::TextStyle;
using platform::VerticalJustify;

// All four edges are inclusive. The starting values lie beyond any screen pixel, so the first ink
// replaces them all, and a right edge still below 0 means that there was no ink.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  friend bool operator==(const Box&, const Box&) = default;
};

// Lets a failed comparison print the two boxes in readable form.
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}

Box Ink(const Framebuffer& frame) {
  Box box;
  for (int y = 0; y < platform::kGraphicsHeight; ++y) {
    for (int x = 0; x < platform::kGraphicsWidth; ++x) {
      if (frame.At(x, y) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

Box InkOf(const std::string& text, int x, int y, const TextStyle& style) {
  Framebuffer frame;
  platform::DrawText(frame, x, y, text, style, 10);
  return Ink(frame);
}

TEST(StrokedFont, AdvancesAndLengths) {
  for (char ch = 32; ch <= 126; ++ch) {
    const int advance = platform::CharacterAdvance(ch);
    EXPECT_TRUE(advance == 6 || advance == 5 || (ch == '!' && advance == 3)) << ch;
  }
  EXPECT_EQ(platform::CharacterAdvance('A'), 6);
  EXPECT_EQ(platform::CharacterAdvance('i'), 5);
  EXPECT_EQ(platform::CharacterAdvance('!'), 3);
  EXPECT_EQ(platform::CharacterAdvance('\x7f'), 6) << "drawn as a blank";
  // Two advances of 6 and one of 5 make 17. The scaled length stays a fraction, about 22.67, and
  // is not rounded to pixels.
  EXPECT_DOUBLE_EQ(platform::TextLength("0.2", 1), 17);
  EXPECT_DOUBLE_EQ(platform::TextLength("0.2", 4.0 / 3.0), 17 * 4.0 / 3.0);
  EXPECT_TRUE(InkOf("\x7f ", 100, 100, {}).right < 0) << "no ink";
}

TEST(StrokedFont, EveryPrintableCharacterStaysInItsCell) {
  // Starts at 33 because the space has no ink to measure.
  for (char ch = 33; ch <= 126; ++ch) {
    const Box ink = InkOf(std::string(1, ch), 100, 100, {});
    ASSERT_GE(ink.right, 0) << ch << " has no ink";
    EXPECT_GE(ink.left, 100) << ch;
    // The bound is strict, so at least the last column of the advance stays blank and keeps
    // neighbours apart.
    EXPECT_LT(ink.right, 100 + platform::CharacterAdvance(ch)) << ch;
    EXPECT_GE(ink.top, 100 - platform::kFontCapHeight) << ch;
    EXPECT_LE(ink.bottom, 100 + platform::kFontDescent) << ch;
  }
}

TEST(StrokedFont, CapHeightAndDescenderScale) {
  struct Case {
    const char* text;
    double factor;
    Box ink;
  };
  // Left/bottom at (100, 100): the baseline is row 100.
  const Case cases[] = {
      {"H", 1, {100, 94, 104, 100}},
      {"Hg", 1, {100, 94, 110, 102}},
      {"H", 4.0 / 3.0, {100, 92, 105, 100}},
      {"Hg", 4.0 / 3.0, {100, 92, 113, 103}},
  };
  // At 4/3 the capital height of 6 becomes 8, so the top is row 92. The right edge of Hg goes from
  // 10 to 13.3 pixels, drawn at 113, and the descender from 2 to 2.7, drawn at row 103.
  for (const Case& c : cases) {
    EXPECT_EQ(InkOf(c.text, 100, 100, {c.factor, c.factor}), c.ink) << c.text << " at " << c.factor;
  }
  // Width and height factors apart.
  EXPECT_EQ(InkOf("H", 100, 100, {2, 1}), (Box{100, 94, 108, 100}));
  EXPECT_EQ(InkOf("H", 100, 100, {1, 2.5}), (Box{100, 85, 104, 100}));
}

TEST(StrokedFont, UpwardTextReadsFromBottomToTop) {
  Framebuffer frame;
  // L: its stem runs along the baseline's left, its foot along the baseline.
  platform::DrawText(frame, 100, 100, "L",
                     {1, 1, TextDirection::kUpward, HorizontalJustify::kRight, VerticalJustify::kBottom},
                     10);
  // The turn sends the capital height of 6 to the left, from 100 to 94, and the foot's 4 pixels
  // upward, from row 100 to 96.
  EXPECT_EQ(Ink(frame), (Box{94, 96, 100, 100}));
  EXPECT_EQ(frame.At(94, 100), 10) << "top of the stem is at the left";
  EXPECT_EQ(frame.At(100, 96), 10) << "the foot runs up the baseline";
  EXPECT_EQ(frame.At(94, 96), 0);
}

TEST(StrokedFont, JustificationPlacesTheTextBox) {
  // "HH": advance 12, ink 11 long, capitals 6 high, at (200, 200).
  using H = HorizontalJustify;
  using V = VerticalJustify;
  struct Case {
    TextDirection direction;
    H h;
    V v;
    Box ink;
  };
  const TextDirection across = TextDirection::kHorizontal;
  const TextDirection up = TextDirection::kUpward;
  // Justification along the text uses the advance, not the ink: right-justified text starts at 200
  // - 12 = 188 and its ink ends at 198, short of the anchor. Upward text swaps the axes: the
  // horizontal choice shifts it by the capital height of 6, and the vertical one by the length of
  // 12, so kTop moves the ink from 190..200 to 202..212.
  const Case cases[] = {
      {across, H::kLeft, V::kBottom, {200, 194, 210, 200}},
      {across, H::kCentre, V::kBottom, {194, 194, 204, 200}},
      {across, H::kRight, V::kBottom, {188, 194, 198, 200}},
      {across, H::kLeft, V::kCentre, {200, 197, 210, 203}},
      {across, H::kLeft, V::kTop, {200, 200, 210, 206}},
      {up, H::kLeft, V::kBottom, {200, 190, 206, 200}},
      {up, H::kCentre, V::kBottom, {197, 190, 203, 200}},
      {up, H::kRight, V::kBottom, {194, 190, 200, 200}},
      {up, H::kRight, V::kCentre, {194, 196, 200, 206}},
      {up, H::kRight, V::kTop, {194, 202, 200, 212}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InkOf("HH", 200, 200, {1, 1, c.direction, c.h, c.v}), c.ink)
        << (c.direction == up ? "upward " : "horizontal ") << static_cast<int>(c.h) << "/"
        << static_cast<int>(c.v);
  }
}

TEST(StrokedFont, ClipsAtTheScreenEdge) {
  Framebuffer frame;
  platform::DrawText(frame, 636, 478, "WWWW", {2, 2}, 10);
  platform::DrawText(frame, -5, 3, "MMMM", {1, 1, TextDirection::kHorizontal,
                                            HorizontalJustify::kLeft, VerticalJustify::kTop}, 10);
  // At factor 2 only the first columns of the W fit before the right edge, and they must still be
  // drawn.
  EXPECT_EQ(frame.At(636, 470), 10);
  // The first M starts at -5, so with an advance of 6 the second one starts at column 1.
  EXPECT_EQ(frame.At(1, 3), 10) << "the second M";
}

}  // namespace
