#include "graph/text_graph.h"

#include <algorithm>    // for max, min, clamp
#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <cstdlib>      // for abs
#include <string>       // for string
#include <string_view>  // for string_view
#include <vector>       // for vector

#include "graph/estimates_table.h"
#include "graph/graph_geometry.h"
#include "platform/characters/cp437.h"

namespace dorvak {
namespace {

using platform::CellPicture;

constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;

constexpr std::string_view kProbabilityTitle = "PROBABILITY OF MORE THAN";
constexpr std::string_view kPrompt = "Press any key to continue ...";
constexpr int kLabelWidth = 6;  // "Median"
constexpr int kSmallestRows = 24;

std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Texts of the graph are PC characters.
void Write(CellPicture& picture, int column, int row, std::string_view text, std::uint8_t colour) {
  for (char ch : text)
    picture.Set(column++, row, platform::Cp437ToUnicode(static_cast<std::uint8_t>(ch)), colour);
}

void WriteCentred(CellPicture& picture, int centre_twice, int row, std::string_view text,
                  std::uint8_t colour) {
  const int length = static_cast<int>(text.size());
  // Half the blanks each side; an odd one goes to the left.
  const int start = std::clamp((centre_twice - length + 2) / 2, 1,
                               std::max(1, picture.Columns() - length + 1));
  Write(picture, start, row, text, colour);
}

// Braille dots over the whole window: dot (x, y) is column x / 2 + 1, row
// y / 4 + 1, and each cell keeps the colour of the last dot set in it.
class DotLayer {
 public:
  DotLayer(int columns, int rows)
      : columns_(columns), rows_(rows), bits_(static_cast<std::size_t>(columns * rows)),
        colours_(bits_.size()) {}

  // Only dots within the clip (dot coordinates, ends included) are set.
  void Clip(int left, int top, int right, int bottom) {
    clip_ = {left, top, right, bottom};
  }
  void Set(int x, int y, std::uint8_t colour) {
    if (x < clip_[0] || y < clip_[1] || x > clip_[2] || y > clip_[3]) return;
    const std::size_t at = static_cast<std::size_t>((y / 4) * columns_ + x / 2);
    // Braille dot numbers: 1 2 3 7 down the left, 4 5 6 8 down the right.
    constexpr std::uint8_t kLeft[] = {0x01, 0x02, 0x04, 0x40};
    constexpr std::uint8_t kRight[] = {0x08, 0x10, 0x20, 0x80};
    bits_[at] = static_cast<std::uint8_t>(bits_[at] | (x % 2 == 0 ? kLeft : kRight)[y % 4]);
    colours_[at] = colour;
  }
  void Line(int x0, int y0, int x1, int y1, std::uint8_t colour, int step = 1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (int n = 0;; ++n) {
      if (n % step == 0) Set(x0, y0, colour);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * error;
      if (e2 >= dy) error += dy, x0 += sx;
      if (e2 <= dx) error += dx, y0 += sy;
    }
  }
  void Paint(CellPicture& picture) const {
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= columns_; ++column) {
        const std::size_t at = static_cast<std::size_t>((row - 1) * columns_ + column - 1);
        if (bits_[at] != 0) picture.Set(column, row, static_cast<char32_t>(0x2800 + bits_[at]), colours_[at]);
      }
    }
  }

 private:
  int columns_, rows_;
  std::vector<std::uint8_t> bits_, colours_;
  std::array<int, 4> clip_{0, 0, -1, -1};
};

// Box-drawing lines: each cell keeps a weight (0 none, 1 light, 2 heavy) for
// each of its four arms, so that lines crossing and meeting join.
class LineLayer {
 public:
  LineLayer(int columns, int rows)
      : columns_(columns), rows_(rows), arms_(static_cast<std::size_t>(columns * rows)) {}

  void Horizontal(int row, int from, int to, int weight) {
    for (int column = from; column <= to; ++column) {
      if (column > from) Arm(column, row, kLeft, weight);
      if (column < to) Arm(column, row, kRight, weight);
    }
  }
  void Vertical(int column, int from, int to, int weight) {
    for (int row = from; row <= to; ++row) {
      if (row > from) Arm(column, row, kUp, weight);
      if (row < to) Arm(column, row, kDown, weight);
    }
  }
  void Rectangle(int left, int top, int right, int bottom, int weight) {
    Horizontal(top, left, right, weight);
    Horizontal(bottom, left, right, weight);
    Vertical(left, top, bottom, weight);
    Vertical(right, top, bottom, weight);
  }
  void Paint(CellPicture& picture, std::uint8_t colour) const {
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= columns_; ++column) {
        const auto& arms = arms_[Index(column, row)];
        if (arms[0] | arms[1] | arms[2] | arms[3]) picture.Set(column, row, Glyph(arms), colour);
      }
    }
  }

 private:
  enum Direction { kUp, kDown, kLeft, kRight };
  using Arms = std::array<std::uint8_t, 4>;

  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>((row - 1) * columns_ + column - 1);
  }
  void Arm(int column, int row, Direction direction, int weight) {
    if (column < 1 || row < 1 || column > columns_ || row > rows_) return;
    auto& arm = arms_[Index(column, row)][direction];
    arm = static_cast<std::uint8_t>(std::max<int>(arm, weight));
  }

  static char32_t Glyph(const Arms& arms) {
    // Index: up 1, down 2, left 4, right 8.
    static constexpr char32_t kLight[16] = {
        U' ',      U'\u2575', U'\u2577', U'\u2502', U'\u2574', U'\u2518', U'\u2510', U'\u2524',
        U'\u2576', U'\u2514', U'\u250C', U'\u251C', U'\u2500', U'\u2534', U'\u252C', U'\u253C'};
    static constexpr char32_t kHeavy[16] = {
        U' ',      U'\u2579', U'\u257B', U'\u2503', U'\u2578', U'\u251B', U'\u2513', U'\u252B',
        U'\u257A', U'\u2517', U'\u250F', U'\u2523', U'\u2501', U'\u253B', U'\u2533', U'\u254B'};
    int shape = 0, light = 0, heavy = 0;
    for (int d = 0; d < 4; ++d) {
      if (arms[static_cast<std::size_t>(d)] == 0) continue;
      shape |= 1 << d;
      (arms[static_cast<std::size_t>(d)] == 1 ? light : heavy) |= 1 << d;
    }
    if (heavy == 0) return kLight[shape];
    if (light == 0) return kHeavy[shape];
    // The joins of the light box with the heavy frame.
    if (heavy == 12 && light == 2) return U'\u252F';  // horizontal heavy, down light
    if (heavy == 12 && light == 1) return U'\u2537';  // horizontal heavy, up light
    if (heavy == 3 && light == 4) return U'\u2528';   // vertical heavy, left light
    if (heavy == 3 && light == 8) return U'\u2520';   // vertical heavy, right light
    return kHeavy[shape];
  }

  int columns_, rows_;
  std::vector<Arms> arms_;
};

// Where the frame of the plot lies in cells, and the map from the picture's
// pixels to braille dots: the frame's edges (pixels 45 and 610 across, 45
// and 425 down) fall in the middle of the frame's edge cells.
struct PlotCells {
  int left, top, right, bottom;  // the frame's edge cells

  int DotX(int pixel_x) const {
    const int x0 = (left - 1) * 2 + 1, x1 = (right - 1) * 2;
    return RoundToPixel(x0 + static_cast<double>(pixel_x - PlotLeft) * (x1 - x0) /
                                 (PlotRight - PlotLeft));
  }
  int DotY(int pixel_y) const {
    const int y0 = (top - 1) * 4 + 2, y1 = (bottom - 1) * 4 + 1;
    return RoundToPixel(y0 + static_cast<double>(pixel_y - PlotTop) * (y1 - y0) /
                                 (PlotBottom - PlotTop));
  }
  int Column(int pixel_x) const { return DotX(pixel_x) / 2 + 1; }
  int Row(int pixel_y) const { return DotY(pixel_y) / 4 + 1; }
};

struct TickLabel {
  std::string text;
  int start = 1, row = 0;
};

// Labels centred under their ticks, clamped into the window. Where
// neighbours would touch, every other label goes one row lower.
std::vector<TickLabel> PlaceTickLabels(const PlotCells& plot, const TickChoice& ticks,
                                       int columns, int* rows_used) {
  std::vector<TickLabel> labels;
  for (int k = 0; k < ticks.TickCount; ++k) {
    TickLabel label;
    label.text = std::string(TrimmedBlanks(FormatValue(k * ticks.TickStep)));
    const int length = static_cast<int>(label.text.size());
    const int centre = plot.Column(TickToX(k, ticks.TickCount));
    label.start = std::clamp(centre - (length - 1) / 2, 1, std::max(1, columns - length + 1));
    labels.push_back(label);
  }
  bool crowded = false;
  for (std::size_t i = 1; i < labels.size(); ++i) {
    const int previous_end = labels[i - 1].start + static_cast<int>(labels[i - 1].text.size());
    crowded = crowded || labels[i].start <= previous_end;
  }
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i].row = crowded ? static_cast<int>(i % 2) : 0;
  *rows_used = crowded ? 2 : 1;
  return labels;
}

// The estimates box inside the frame's top-right corner.
void DrawEstimates(CellPicture& picture, LineLayer& lines, const PlotCells& plot,
                   const GraphSpec& spec, const GraphResults& results) {
  const int count = spec.CurveCount == 1 ? 1 : 2;
  std::array<EstimatesColumn, 2> columns;
  std::array<int, 2> widths{};
  for (int i = 0; i < count; ++i) {
    columns[static_cast<std::size_t>(i)] =
        EstimatesColumnOf(spec.Curves[static_cast<std::size_t>(i)], results.Curve[static_cast<std::size_t>(i)]);
    int width = count == 2 ? 7 : 0;  // "Curve 1"
    width = std::max(width, static_cast<int>(columns[static_cast<std::size_t>(i)].heading.size()));
    for (const std::string& value : columns[static_cast<std::size_t>(i)].values)
      width = std::max(width, static_cast<int>(value.size()));
    widths[static_cast<std::size_t>(i)] = width;
  }
  int inside = 1 + kLabelWidth + 2 + widths[0] + 1;
  if (count == 2) inside += 2 + widths[1];
  const int right = plot.right;
  const int left = right - inside - 1;
  const int top = plot.top;
  const int first_value_row = top + (count == 1 ? 4 : 6);
  const int bottom = first_value_row + kEstimateRows;

  // The box blots out the grid and curves beneath it.
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) picture.Set(column, row, U' ', kLightGreen);
  lines.Rectangle(left, top, right, bottom, 1);
  lines.Horizontal(top + 2, left, right, 1);
  WriteCentred(picture, left + right, top + 1, "ESTIMATES", kLightGreen);

  const int label_column = left + 2;
  std::array<int, 2> value_column{label_column + kLabelWidth + 2, 0};
  value_column[1] = value_column[0] + widths[0] + 2;
  for (int r = 0; r < kEstimateRows; ++r)
    Write(picture, label_column, first_value_row + r, kEstimateLabels[static_cast<std::size_t>(r)], kLightGreen);
  for (int i = 0; i < count; ++i) {
    const auto& column = columns[static_cast<std::size_t>(i)];
    const int x = value_column[static_cast<std::size_t>(i)];
    if (count == 2) {
      Write(picture, x, top + 3, i == 0 ? "Curve 1" : "Curve 2", kLightGreen);
      // The legend sample in the curve's colour, between name and heading.
      for (int c = 0; c < 7; ++c) picture.Set(x + c, top + 4, U'\u2501', i == 0 ? kWhite : kLightRed);
    }
    Write(picture, x, first_value_row - 1, column.heading, kLightGreen);
    for (int r = 0; r < kEstimateRows; ++r)
      Write(picture, x, first_value_row + r, column.values[static_cast<std::size_t>(r)], kLightGreen);
  }
}

}  // namespace

CellPicture LayOutTextGraph(const GraphSpec& spec, const GraphResults& results,
                            const TickChoice& ticks, platform::CellGridSize size) {
  const int columns = std::max(size.columns, 80);
  // The smallest window the program runs in: 80 x 24.
  const int rows = std::max(size.rows, kSmallestRows);
  CellPicture picture({columns, rows});

  // Across: probability labels (and, in a tall window, the axis title one
  // letter per row) left of the frame; room on the right for the last tick
  // label.
  // Down: titles, the frame, one or two rows of tick labels, the X-axis
  // title and the prompt. The tick labels' rows depend only on the columns;
  // the axis title stands upright only where the frame is tall enough even
  // with two of them.
  PlotCells plot{0, 3, columns - 3, 0};
  const int shortest_bottom = rows - 4;
  const bool title_upright =
      shortest_bottom - plot.top + 1 >= static_cast<int>(kProbabilityTitle.size());
  plot.left = title_upright ? 6 : 4;
  int tick_rows = 1;
  const std::vector<TickLabel> tick_labels = PlaceTickLabels(plot, ticks, columns, &tick_rows);
  plot.bottom = rows - 2 - tick_rows;

  Write(picture, 1, rows, kPrompt, kYellow);
  WriteCentred(picture, columns + 1, 1, spec.Title, kLightGreen);
  WriteCentred(picture, columns + 1, 2, spec.Subtitle, kLightGreen);
  WriteCentred(picture, columns + 1, plot.bottom + tick_rows + 1, spec.Xlabel, kLightGreen);

  // Grid and curves in dots, clipped to the frame.
  DotLayer dots(columns, rows);
  dots.Clip((plot.left - 1) * 2, (plot.top - 1) * 4, plot.right * 2 - 1, plot.bottom * 4 - 1);
  for (const ProbabilityLabel& label : kProbabilityLabels) {
    const int y = ProbabilityToY(label.probability);
    Write(picture, plot.left - static_cast<int>(label.text.size()), plot.Row(y), label.text, kLightGreen);
    if (label.probability > 0 && label.probability < 1)
      dots.Line(plot.DotX(PlotLeft), plot.DotY(y), plot.DotX(PlotRight), plot.DotY(y), kLightGreen, 2);
  }
  for (int k = 0; k < ticks.TickCount; ++k) {
    const int x = TickToX(k, ticks.TickCount);
    dots.Line(plot.DotX(x), plot.DotY(PlotBottom), plot.DotX(x), plot.DotY(PlotTop), kLightGreen, 2);
  }
  for (int i = 1; i <= spec.CurveCount; ++i) {
    const std::vector<platform::Point> vertices =
        CurveVertices(results.Curve[static_cast<std::size_t>(i - 1)], ticks.AxisMax);
    for (std::size_t v = 1; v < vertices.size(); ++v) {
      dots.Line(plot.DotX(vertices[v - 1].x), plot.DotY(vertices[v - 1].y), plot.DotX(vertices[v].x),
                plot.DotY(vertices[v].y), i == 1 ? kWhite : kLightRed);
    }
  }
  dots.Paint(picture);

  for (const TickLabel& label : tick_labels)
    Write(picture, label.start, plot.bottom + 1 + label.row, label.text, kLightGreen);

  LineLayer lines(columns, rows);
  DrawEstimates(picture, lines, plot, spec, results);
  lines.Rectangle(plot.left, plot.top, plot.right, plot.bottom, 2);
  lines.Paint(picture, kLightGreen);
  if (title_upright) {
    const int length = static_cast<int>(kProbabilityTitle.size());
    const int first = plot.top + (plot.bottom - plot.top + 1 - length) / 2;
    for (int i = 0; i < length; ++i)
      Write(picture, 1, first + i, kProbabilityTitle.substr(static_cast<std::size_t>(i), 1), kLightGreen);
  } else {
    // Too few rows to stand it upright: a caption in the frame's top edge.
    Write(picture, plot.left + 2, plot.top, kProbabilityTitle, kLightGreen);
  }
  return picture;
}

}  // namespace dorvak
