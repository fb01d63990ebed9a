/*
 * Draws the graph with its titles, axes, curves and estimates box, and shows it until a key is
 * pressed. ShowScreenGraph chooses the ticks, enters graphics mode and then either lays the graph
 * out in character cells or draws it into the framebuffer. The drawing functions share that
 * framebuffer and paint over one another, so their order decides what stays visible. The axis
 * maximum from the tick choice scales the curves, which keeps them in step with the labels.
 */
#include "graph/screen_graph.h"

#include <cstdint>      // for uint8_t
#include <string>       // for string
#include <string_view>  // for string_view

#include "console/console_conventions.h"
#include "graph/estimates_table.h"
#include "graph/graph_geometry.h"
#include "graph/text_graph.h"
#include "platform/console.h"
#include "platform/pictures/graphics_device.h"
#include "platform/pictures/graphics_draw.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/pictures/stroked_font.h"

namespace dorvak {
namespace {

using platform::Framebuffer;
using platform::HorizontalJustify;
using platform::LineStyle;
using platform::LineWidth;
using platform::Pen;
using platform::TextDirection;
using platform::TextStyle;
using platform::VerticalJustify;

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;

constexpr double kCommon = 4.0 / 3.0;
constexpr double kHeading = 5.0 / 3.0;

constexpr std::string_view kNoVgaMessage =
    "This computer does not have VGA graphics. Press any key to continue.";

TextStyle Horizontal(double w, double h, HorizontalJustify hj, VerticalJustify vj) {
  return {w, h, TextDirection::kHorizontal, hj, vj};
}

TextStyle Upward(double w, double h, HorizontalJustify hj, VerticalJustify vj) {
  return {w, h, TextDirection::kUpward, hj, vj};
}

void Text(Framebuffer& frame, int x, int y, std::string_view text, const TextStyle& style,
          std::uint8_t colour = kLightGreen) {
  platform::DrawText(frame, x, y, text, style, colour);
}

// Box text: common size, left/bottom.
void BoxText(Framebuffer& frame, int x, int y, std::string_view text) {
  Text(frame, x, y, text, Horizontal(kCommon, kCommon, HorizontalJustify::kLeft,
                                     VerticalJustify::kBottom));
}

const Pen kDottedGrid{kLightGreen, LineStyle::kDotted, LineWidth::kNormal};
const Pen kBoxLine{kLightGreen, LineStyle::kSolid, LineWidth::kNormal};

// The black bar wipes out the grid and any curve already drawn beneath the box, so the text stays
// readable. The box shares its top and right edges with the plot; callers choose the left edge and
// the bottom.
void BoxOutline(Framebuffer& frame, int left, int bottom) {
  const platform::Point top_left{left, PlotTop};
  const platform::Point bottom_right{PlotRight, bottom};
  platform::FillBar(frame, top_left, bottom_right, kBlack);
  platform::DrawRectangle(frame, top_left, bottom_right, kBoxLine);
  // For the one-curve box this is (480 + 610) / 2 = 545.
  const int centre = (left + PlotRight) / 2;
  Text(frame, centre, 55, "ESTIMATES",
       Horizontal(kHeading, kHeading, HorizontalJustify::kCentre, VerticalJustify::kCentre));
  platform::DrawLine(frame, {left, 65}, {PlotRight, 65}, kBoxLine);
}

void WaitForKey(platform::Pc& pc) {
  ReadWholeKey(pc);  // type-ahead stays for the form
}

}  // namespace

void DrawTitles(Framebuffer& frame, const GraphSpec& spec) {
  // The titles are centred on the plot and not on the screen: (45 + 610) / 2 is 327.5, taken as
  // 328.
  Text(frame, 328, 0, spec.Title,
       Horizontal(1.5, 2.5, HorizontalJustify::kCentre, VerticalJustify::kTop));
  Text(frame, 328, 38, spec.Subtitle,
       Horizontal(kCommon, kCommon, HorizontalJustify::kCentre, VerticalJustify::kBottom));
}

void DrawProbabilityAxis(Framebuffer& frame) {
  Text(frame, 0, 235, "PROBABILITY OF MORE THAN",
       Upward(1.5, 1.5, HorizontalJustify::kLeft, VerticalJustify::kCentre));
  for (const ProbabilityLabel& label : kProbabilityLabels) {
    Text(frame, 40, ProbabilityToY(label.probability), label.text,
         Upward(kCommon, kCommon, HorizontalJustify::kRight, VerticalJustify::kCentre));
  }
  // The plot is 425 - 45 = 380 pixels high, so a step of 0.2 is 76 pixels: 0.2 lies at 425 - 76 =
  // 349 and 0.8 at 121. Probabilities 0 and 1 need no grid line because they fall on the frame.
  // These rows are fixed numbers and must be changed together with PlotTop or PlotBottom.
  for (int y : {121, 197, 273, 349}) platform::DrawLine(frame, {PlotLeft, y}, {PlotRight, y}, kDottedGrid);
}

double DrawValueAxis(Framebuffer& frame, const GraphSpec& spec, const TickChoice& ticks) {
  Text(frame, 328, 460, spec.Xlabel,
       Horizontal(1.5, 2, HorizontalJustify::kCentre, VerticalJustify::kBottom));
  // Tick 0 is labelled with the value 0 and tick k with k steps, so a step of 25 gives 0, 25, 50
  // and so on. The label hangs below the plot, and the dotted line runs its full height.
  for (int k = 0; k < ticks.TickCount; ++k) {
    const int x = TickToX(k, ticks.TickCount);
    Text(frame, x, 432, FormatValue(k * ticks.TickStep),
         Horizontal(kCommon, kCommon, HorizontalJustify::kCentre, VerticalJustify::kTop));
    platform::DrawLine(frame, {x, PlotBottom}, {x, PlotTop}, kDottedGrid);
  }
  // Handed back so that the curves are scaled by the same maximum as these ticks.
  return ticks.AxisMax;
}

void DrawKeyPrompt(Framebuffer& frame) {
  Text(frame, 0, 475, "Press any key to continue ...",
       Horizontal(kCommon, kCommon, HorizontalJustify::kLeft, VerticalJustify::kBottom), kYellow);
}

void DrawCurve(Framebuffer& frame, const CurveResult& curve, int curve_number, double axis_max) {
  // Curve 1 is white and curve 2 light red; the samples in the two-curve box repeat these colours
  // and must change with them.
  const Pen pen{curve_number == 1 ? kWhite : kLightRed, LineStyle::kSolid, LineWidth::kThick};
  platform::DrawPolyline(frame, CurveVertices(curve, axis_max), pen);
}

void DrawEstimatesBox(Framebuffer& frame, const GraphSpec& spec, const GraphResults& results) {
  if (spec.CurveCount == 1) {
    // Nine rows of 18 pixels start at 108, so the last stands at 108 + 8 * 18 = 252, just above
    // the bottom edge at 263.
    BoxOutline(frame, 480, 263);
    const EstimatesColumn column = EstimatesColumnOf(spec.Curves[0], results.Curve[0]);
    BoxText(frame, 550, 82, column.heading);
    for (int r = 0; r < 9; ++r) {
      BoxText(frame, 490, 108 + 18 * r, kEstimateLabels[r]);
      BoxText(frame, 550, 108 + 18 * r, column.values[r]);
    }
    return;
  }
  // The second column of values moves the left edge out to 410, and the additional heading line
  // moves the rows and the bottom edge down by 10 pixels.
  BoxOutline(frame, 410, 273);
  for (int r = 0; r < 9; ++r) BoxText(frame, 420, 118 + 18 * r, kEstimateLabels[r]);
  for (int i = 1; i <= 2; ++i) {
    // Curve 1 gets x = 480 and curve 2 gets x = 550, which are also the left ends of the line
    // samples below.
    const int x = 410 + 70 * i;
    const EstimatesColumn column = EstimatesColumnOf(spec.Curves[i - 1], results.Curve[i - 1]);
    BoxText(frame, x, 80, i == 1 ? "Curve 1" : "Curve 2");
    BoxText(frame, x, 100, column.heading);
    for (int r = 0; r < 9; ++r) BoxText(frame, x, 118 + 18 * r, column.values[r]);
  }
  // The samples at height 86 lie between the curve names at 80 and the column headings at 100, and
  // serve as the key to the two curves.
  platform::DrawLine(frame, {480, 86}, {530, 86}, {kWhite, LineStyle::kSolid, LineWidth::kThick});
  platform::DrawLine(frame, {550, 86}, {600, 86}, {kLightRed, LineStyle::kSolid, LineWidth::kThick});
}

void DrawPlotFrame(Framebuffer& frame) {
  // The first corner is repeated at the end because a polyline does not close itself.
  const platform::Point corners[] = {
      {PlotLeft, PlotBottom}, {PlotRight, PlotBottom}, {PlotRight, PlotTop},
      {PlotLeft, PlotTop},    {PlotLeft, PlotBottom}};
  platform::DrawPolyline(frame, corners, {kLightGreen, LineStyle::kSolid, LineWidth::kThick});
}

void DrawScreenGraph(Framebuffer& frame, const GraphSpec& spec, const GraphResults& results,
                     const TickChoice& ticks) {
  DrawTitles(frame, spec);
  DrawProbabilityAxis(frame);
  const double axis_max = DrawValueAxis(frame, spec, ticks);
  // Curve 2 is drawn after curve 1 and so covers it where they cross. A count of 1 leaves the
  // second result unused.
  for (int i = 1; i <= spec.CurveCount; ++i) DrawCurve(frame, results.Curve[i - 1], i, axis_max);
  // The box must follow the grid and curves it blanks out, and the frame comes last to restore the
  // edges that the box and the curves have drawn over.
  DrawEstimatesBox(frame, spec, results);
  DrawPlotFrame(frame);
}

void ShowScreenGraph(platform::Pc& pc, const GraphSpec& spec, const GraphResults& results) {
  SetPlainColours(pc, 14);
  pc.console.ClearWindow();
  pc.console.GotoXY(1, 10);
  // Written before the mode switch, so the message is already on the text screen if graphics mode
  // cannot be entered and the early exit below waits for a key.
  pc.console.Write(kNoVgaMessage);

  const TickChoice ticks = ChooseTicks(spec, results);
  // Without ticks nothing is drawn, as when the mode cannot be entered.
  if (!ticks.ok || pc.graphics.EnterGraphicsMode() != platform::kGraphicsOk) {
    WaitForKey(pc);
    pc.clock.Delay(500);
    return;
  }
  pc.clock.Delay(500);
  // A column count of 0 means the device shows pixels, and the framebuffer branch is taken.
  if (const platform::CellGridSize grid = pc.graphics.TextGrid(); grid.columns > 0) {
    // A terminal without pixels: the same graph in its own characters.
    // Laid out again for every new size of the window.
    pc.graphics.ShowCells([&](platform::CellGridSize size) {
      // The layout function refers to spec, results and ticks without copying them, so it may be
      // called only while this function is still running.
      return LayOutTextGraph(spec, results, ticks, size);
    });
  } else {
    // The frame is cleared and drawn completely, prompt included, before ShowFrame presents it.
    Framebuffer& frame = pc.graphics.Frame();
    frame.Clear();
    DrawScreenGraph(frame, spec, results, ticks);
    DrawKeyPrompt(frame);
    pc.graphics.ShowFrame();
  }
  WaitForKey(pc);
  // Reached only after graphics mode was entered; the early exit above has no mode to leave.
  pc.graphics.LeaveGraphicsMode();
  pc.clock.Delay(500);
}

}  // namespace dorvak
