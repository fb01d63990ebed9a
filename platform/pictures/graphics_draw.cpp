/*
 * Builds shapes down to single pixels passed to Framebuffer::Set: a rectangle becomes a closed
 * polyline, a polyline one line per pair of neighbouring vertices, and a line is stepped in
 * integers from a to b. The line code does no clipping of its own and hands points beyond the edge
 * to Set as they are. Only bars limit their range first and fill it row by row.
 */
#include "platform/pictures/graphics_draw.h"

#include <algorithm>  // for min, max
#include <cstdlib>    // for abs

namespace platform {

void DrawLine(Framebuffer& frame, Point a, Point b, const Pen& pen) {
  const int dx = std::abs(b.x - a.x);
  const int dy = std::abs(b.y - a.y);
  const int step_x = a.x < b.x ? 1 : -1;
  const int step_y = a.y < b.y ? 1 : -1;
  const bool mostly_horizontal = dx >= dy;
  const int half_width = pen.width == LineWidth::kThick ? 1 : 0;
  // The error says which axis lags. From (0,0) to (4,2) it starts at 2 and gives (0,0), (1,0),
  // (2,1), (3,1), (4,2).
  int error = dx - dy;
  int x = a.x, y = a.y;
  for (int n = 0;; ++n) {
    const bool on = pen.style == LineStyle::kSolid || n % 4 < 2;
    if (on) {
      for (int offset = -half_width; offset <= half_width; ++offset) {
        if (mostly_horizontal) {
          frame.Set(x, y + offset, pen.colour);
        } else {
          frame.Set(x + offset, y, pen.colour);
        }
      }
    }
    if (x == b.x && y == b.y) break;
    // Taken once, before either update, so that both tests see the same error and one pass can
    // step diagonally.
    const int doubled = 2 * error;
    if (doubled > -dy) {
      error -= dy;
      x += step_x;
    }
    if (doubled < dx) {
      error += dx;
      y += step_y;
    }
  }
}

void DrawPolyline(Framebuffer& frame, std::span<const Point> vertices, const Pen& pen) {
  // A lone vertex has no neighbour to pair with, so it is drawn as a line onto itself; no vertices
  // draw nothing.
  if (vertices.size() == 1) DrawLine(frame, vertices[0], vertices[0], pen);
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    DrawLine(frame, vertices[i - 1], vertices[i], pen);
  }
}

void DrawRectangle(Framebuffer& frame, Point a, Point b, const Pen& pen) {
  const Point corners[] = {a, {b.x, a.y}, b, {a.x, b.y}, a};
  DrawPolyline(frame, corners, pen);
}

void FillBar(Framebuffer& frame, Point a, Point b, std::uint8_t colour) {
  // The corners may come in any order. A bar wholly off the screen ends up with left > right or
  // top > bottom, so the loops draw nothing.
  const int left = std::max(std::min(a.x, b.x), 0);
  const int right = std::min(std::max(a.x, b.x), kGraphicsWidth - 1);
  const int top = std::max(std::min(a.y, b.y), 0);
  const int bottom = std::min(std::max(a.y, b.y), kGraphicsHeight - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) frame.Set(x, y, colour);
  }
}

}  // namespace platform
