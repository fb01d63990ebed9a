// The small stroked font: characters 32 to 126 drawn as short line strokes,
// scaled by separate width and height factors, horizontal or upward.
//
// At its base size capitals stand 6 pixels above the baseline, descenders
// reach 2 below it, and a character advances 6 pixels (5 for the narrow
// ones, 3 for the exclamation mark). Justification places the text's box in
// screen terms: the box runs along the text for its advance and across it
// from the baseline to the top of the capitals; descenders hang outside it.
// So bottom justification of horizontal text puts the baseline at y, and
// right justification of upward text puts the baseline at x.
#pragma once

#include <cstdint>      // for uint8_t
#include <string_view>  // for string_view

#include "platform/pictures/framebuffer.h"

namespace platform {

inline constexpr int kFontCapHeight = 6;
inline constexpr int kFontDescent = 2;

enum class TextDirection { kHorizontal, kUpward };  // upward: 90 degrees counter-clockwise
enum class HorizontalJustify { kLeft, kCentre, kRight };
enum class VerticalJustify { kBottom, kCentre, kTop };

struct TextStyle {
  double width_factor = 1;   // along the text
  double height_factor = 1;  // across it
  TextDirection direction = TextDirection::kHorizontal;
  HorizontalJustify horizontal = HorizontalJustify::kLeft;
  VerticalJustify vertical = VerticalJustify::kBottom;
};

// Advance of one character at base size; characters outside 32..126 are
// drawn as blanks.
int CharacterAdvance(char ch);
// Length of the text along its direction, in pixels at the width factor.
double TextLength(std::string_view text, double width_factor);
// Draws the text in one colour with solid one-pixel strokes.
void DrawText(Framebuffer& frame, int x, int y, std::string_view text, const TextStyle& style,
              std::uint8_t colour);

}  // namespace platform
