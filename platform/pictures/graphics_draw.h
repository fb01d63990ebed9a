// Lines, polylines, rectangles and bars on the framebuffer, clipped at the
// screen edge.
#pragma once

#include <cstdint>  // for uint8_t
#include <span>     // for span

#include "platform/pictures/framebuffer.h"

namespace platform {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

enum class LineStyle { kSolid, kDotted };  // dotted: two pixels on, two off
enum class LineWidth { kNormal, kThick };  // 1 or 3 pixels

struct Pen {
  std::uint8_t colour = 15;
  LineStyle style = LineStyle::kSolid;
  LineWidth width = LineWidth::kNormal;
};

// From a to b, both ends included. The dot pattern starts afresh at a. A
// thick line is three lines side by side, offset across its main direction
// (up and down for a line that is mostly horizontal, left and right
// otherwise).
void DrawLine(Framebuffer& frame, Point a, Point b, const Pen& pen);
// An open polyline through the vertices in order.
void DrawPolyline(Framebuffer& frame, std::span<const Point> vertices, const Pen& pen);
// The outline of the rectangle with the corners a and b.
void DrawRectangle(Framebuffer& frame, Point a, Point b, const Pen& pen);
// The rectangle with the corners a and b filled with one colour, edges
// included.
void FillBar(Framebuffer& frame, Point a, Point b, std::uint8_t colour);

}  // namespace platform
