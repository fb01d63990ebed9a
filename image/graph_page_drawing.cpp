/*
 * Draws the report's graph page on a canvas that may belong to any vector renderer. DrawGraphPage
 * chooses the ticks once and hands them to the grid, the curves and the scales, so that all three
 * agree on the X axis. Later strokes cover earlier ones, which fixes the order: grid, curves,
 * estimates box, texts, and the frame last. Positions are fixed page points passed through At,
 * which flips Y for the canvas.
 */
#include "image/graph_page_drawing.h"

#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <string>       // for string, to_string
#include <string_view>  // for string_view
#include <vector>       // for vector

#include "model/axis_scaling.h"
#include "platform/characters/cp437.h"
#include "graph/estimates_table.h"

namespace dorvak::image {
namespace {

// The report places everything in PostScript points from the bottom left of
// the turned page; the canvas counts from the top left.
PagePoint At(double x, double y) { return {x, kPageHeight - y}; }

// The plot is 576 points wide and 333 high. Many positions below are plain numbers derived from
// these edges, such as 405, the middle between 117 and 693, so moving an edge means changing them
// too.
constexpr double kPlotLeft = 117, kPlotRight = 693, kPlotBottom = 153, kPlotTop = 486;
constexpr double kPlotWidth = kPlotRight - kPlotLeft, kPlotHeight = kPlotTop - kPlotBottom;
constexpr double kRowStep = 16;
constexpr double kBoxTextSize = 14;
constexpr double kHairline = 0.5;  // what PostScript's width 0 gives on a printer

void StraightLine(PageCanvas& canvas, PagePoint from, PagePoint to, const Stroke& stroke) {
  const std::array<PagePoint, 2> points{from, to};
  canvas.Line(points, stroke);
}

void DrawGrid(PageCanvas& canvas, int tick_count) {
  const Stroke dotted{kHairline, 2};
  // The first and last ticks lie on the frame's sides and get no grid line. With 5 ticks, lines
  // fall at 261, 405 and 549.
  for (int i = 1; i + 1 < tick_count; ++i) {
    const double x = kPlotLeft + i * kPlotWidth / (tick_count - 1);
    StraightLine(canvas, At(x, kPlotBottom), At(x, kPlotTop), dotted);
  }
  // Probabilities 0.2, 0.4, 0.6 and 0.8: each step is a fifth of the height, 66.6, above the
  // bottom at 153.
  for (const double y : {219.6, 286.2, 352.8, 419.4})
    StraightLine(canvas, At(kPlotLeft, y), At(kPlotRight, y), dotted);
}

// The first 70 of the report's 71 pairs: (0, the first probability), then
// points 1 to 69.
void DrawCurve(PageCanvas& canvas, const CurveResult& curve, double axis_max, bool dashed) {
  std::vector<PagePoint> points;
  points.reserve(kCurvePoints);
  points.push_back(At(kPlotLeft, kPlotBottom + curve.CurveProb[0] * kPlotHeight));
  // Stops one short of kCurvePoints because the starting point on the axis already takes one
  // place. That point shares CurveProb[0] with the next, so the curve begins level. A point at
  // half of axis_max with probability 0.5 lands at (405, 319.5) before the flip.
  for (int k = 0; k + 1 < kCurvePoints; ++k)
    points.push_back(At(kPlotLeft + curve.CurveX[k] / axis_max * kPlotWidth,
                        kPlotBottom + curve.CurveProb[k] * kPlotHeight));
  canvas.Line(points, {2, dashed ? 4.0 : 0.0});
}

// The white-out, the box lines and the title of a box from `left` to the
// plot's right edge and from `bottom` to its top.
void DrawBoxOutline(PageCanvas& canvas, double left, double bottom, double centre) {
  canvas.WhiteBox(At(left, kPlotTop), At(kPlotRight, bottom));
  // Just the left side and the bottom are drawn here; the plot's frame supplies the top and right
  // edges.
  const std::array<PagePoint, 3> sides{At(left, kPlotTop), At(left, bottom),
                                       At(kPlotRight, bottom)};
  canvas.Line(sides, {1});
  StraightLine(canvas, At(left, 464), At(kPlotRight, 464), {1});
  canvas.Text(At(centre, 470), "ESTIMATES", kBoxTextSize, TextAnchor::kMiddle);
}

void DrawRowLabels(PageCanvas& canvas, double x, double first_y) {
  for (int r = 0; r < kEstimateRows; ++r)
    canvas.Text(At(x, first_y - kRowStep * r), kEstimateLabels[r], kBoxTextSize,
                TextAnchor::kStart);
}

void DrawValues(PageCanvas& canvas, const CurveSpec& spec, const CurveResult& curve, double x,
                double first_y) {
  // The column is a local copy, so overwriting an entry leaves the curve's results alone.
  EstimatesColumn column = EstimatesColumnOf(spec, curve);
  if (spec.MP != 1) column.values[2] = "--------";  // the report's mode of a risked curve
  for (int r = 0; r < kEstimateRows; ++r)
    canvas.Text(At(x, first_y - kRowStep * r), column.values[r], kBoxTextSize,
                TextAnchor::kStart);
}

// An exact comparison with 1, the same test that DrawValues uses to dash out the mode, so the
// heading and the values agree.
std::string_view KindOf(const CurveSpec& curve) { return curve.MP == 1.0 ? "Cond" : "Uncond"; }

void DrawOneCurveBox(PageCanvas& canvas, const GraphSpec& spec, const GraphResults& results) {
  DrawBoxOutline(canvas, 549, 300, 621);
  canvas.Text(At(626, 452), KindOf(spec.Curves[0]), 10, TextAnchor::kStart);
  // Labels and values are placed by separate calls; both must start at 436 here for the rows to
  // line up.
  DrawRowLabels(canvas, 565, 452 - kRowStep);
  DrawValues(canvas, spec.Curves[0], results.Curve[0], 626, 436);
}

void DrawTwoCurveBox(PageCanvas& canvas, const GraphSpec& spec, const GraphResults& results) {
  DrawBoxOutline(canvas, 500, 280, 597);
  for (int i = 0; i < 2; ++i) {
    const double x = i == 0 ? 569 : 631;
    canvas.Text(At(x, 452), "Curve #" + std::to_string(i + 1), 10, TextAnchor::kStart);
    canvas.Text(At(x, 452 - 18), KindOf(spec.Curves[i]), 10, TextAnchor::kStart);
    DrawValues(canvas, spec.Curves[i], results.Curve[i], x, 420);
  }
  // First row at 420, the same height as the values of both curves.
  DrawRowLabels(canvas, 514, 436 - kRowStep);
  // Legend samples between the curve's name and its kind. Width and dash repeat those DrawCurve
  // uses: solid for curve 1, dashes of 4 for curve 2.
  StraightLine(canvas, At(569, 447), At(613, 447), {2});
  StraightLine(canvas, At(631, 447), At(675, 447), {2, 4});
}

void DrawScales(PageCanvas& canvas, const TickChoice& ticks) {
  // Uses the same X formula as DrawGrid, so each inner label sits under its grid line; the end
  // labels sit under the frame's corners.
  for (int i = 0; i < ticks.TickCount; ++i)
    canvas.Text(At(kPlotLeft + i * kPlotWidth / (ticks.TickCount - 1), 135),
                FormatValue(i * ticks.TickStep), kBoxTextSize, TextAnchor::kMiddle);
  constexpr std::array<std::string_view, 6> kProbabilities = {"0",   "0.2", "0.4",
                                                              "0.6", "0.8", "1"};
  for (std::size_t i = 0; i < kProbabilities.size(); ++i)
    canvas.Text(At(110, kPlotBottom + 66.6 * static_cast<double>(i)), kProbabilities[i],
                kBoxTextSize, TextAnchor::kMiddle, true);
}

}  // namespace

std::string PageText(std::string_view dos_text) {
  std::string text;
  // The cast keeps characters above 127 from turning negative where char is signed. Such a
  // character can take several bytes in UTF-8, so the result may be longer than the input.
  for (const char c : dos_text) text += platform::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return text;
}

void DrawGraphPage(PageCanvas& canvas, const GraphSpec& spec, const GraphResults& results) {
  const TickChoice ticks = ChooseTicks(spec, results);
  DrawGrid(canvas, ticks.TickCount);
  DrawCurve(canvas, results.Curve[0], ticks.AxisMax, false);
  if (spec.CurveCount == 2) {
    DrawCurve(canvas, results.Curve[1], ticks.AxisMax, true);
    DrawTwoCurveBox(canvas, spec, results);
  } else {
    DrawOneCurveBox(canvas, spec, results);
  }
  canvas.Text(At(405, 108), PageText(spec.Xlabel), 18, TextAnchor::kMiddle);
  canvas.Text(At(90, 319), "PROBABILITY OF MORE THAN", 18, TextAnchor::kMiddle, true);
  canvas.Text(At(405, 520), PageText(spec.Title), 24, TextAnchor::kMiddle);
  canvas.Text(At(405, 495), PageText(spec.Subtitle), 14, TextAnchor::kMiddle);
  DrawScales(canvas, ticks);
  const std::array<PagePoint, 5> frame{At(kPlotLeft, kPlotBottom), At(kPlotRight, kPlotBottom),
                                       At(kPlotRight, kPlotTop), At(kPlotLeft, kPlotTop),
                                       At(kPlotLeft, kPlotBottom)};
  // Drawn after the box, whose white area reaches the top and right edges and would otherwise
  // cover part of the frame's line.
  canvas.Line(frame, {2, 0, true});
}

}  // namespace dorvak::image
