// What the graph page needs of a vector format: white boxes, stroked
// lines and text that stays text. Coordinates are points from the page's
// top left corner, y growing downwards.
#pragma once

#include <span>         // for span
#include <string_view>  // for string_view

namespace dorvak::image {

struct PagePoint {
  double x = 0, y = 0;
};

enum class TextAnchor { kStart, kMiddle };

struct Stroke {
  double width = 1;
  double dash = 0;  // the length of dashes and gaps; 0 is a solid line
  bool square_caps = false;
};

class PageCanvas {
 public:
  virtual ~PageCanvas() = default;

  virtual void WhiteBox(PagePoint top_left, PagePoint bottom_right) = 0;
  virtual void Line(std::span<const PagePoint> points, const Stroke& stroke) = 0;
  // UTF-8 text in the page's serif face, `size` points high; its baseline
  // starts at (kStart) or is centred on (kMiddle) `at`, read upwards when
  // `upward`.
  virtual void Text(PagePoint at, std::string_view text, double size, TextAnchor anchor,
                    bool upward = false) = 0;
};

}  // namespace dorvak::image
