/*
 * Writes the exceedance graph as one landscape PostScript page. Definitions come first (labels,
 * ticks, estimate strings, curve points), then drawing code that uses them by name, so a name
 * changed in one helper must change in the other. The drawing order matters as well, since later
 * paint covers earlier: grid, curves, the white estimates box with its text, and finally labels
 * and the plot frame. Coordinates in the helpers are those of the turned page, with the plot from
 * (117, 153) to (693, 486).
 */
#include "report/graph_page.h"

#include <initializer_list>  // for initializer_list
#include <string>       // for string
#include <string_view>  // for string_view

#include "model/axis_scaling.h"
#include "report/long_number.h"
#include "report/report_texts.h"

namespace dorvak {
namespace {

// Each list element is one output line; literals with no comma between them join into a single
// line, so they need their own space at the seam.
void WriteLines(PageWriter& page, std::initializer_list<std::string_view> lines) {
  for (const auto line : lines) page.WriteLine(line);
}

// Xticks counts the tick at 0, so 6 ticks make 5 intervals of 576 / 5 = 115.2 points. The page
// divides by Xticks - 1, which needs at least 2 ticks. The curve is scaled by MaxX but the labels
// are spaced evenly, so they agree only if AxisMax is (TickCount - 1) * TickStep.
void WriteAxisDefinitions(PageWriter& page, const TickChoice& ticks) {
  page.WriteLine("/Xticks {" + std::to_string(ticks.TickCount) + "} def");
  page.WriteLine("/MaxX {" + LongNumber(ticks.AxisMax) + "} def");
  page.WriteLine("/XScalingArray { [");
  for (int i = 0; i < ticks.TickCount; ++i)
    page.WriteLine("(" + FormatValue(i * ticks.TickStep) + ")");
  page.WriteLine("] } def");
}

// The box shows the conditional estimates of a curve that certainly exists,
// the unconditional ones otherwise.
void WriteEstimateDefinitions(PageWriter& page, const CurveSpec& curve, const CurveResult& r,
                              int curve_number) {
  const std::string n = std::to_string(curve_number);
  // An exact comparison: an MP of 0.999 still shows the unconditional figures. KindOf makes the
  // same test for the heading, and the two must stay alike.
  const bool conditional = curve.MP == 1.0;
  const auto& fractiles = conditional ? r.CondF : r.UncondF;
  const auto define = [&](std::string_view name, const std::string& value) {
    // Yields for instance /MeanVal1{(12.5)} def, a procedure that pushes the string, so
    // WriteBoxValues can write MeanVal1 show.
    page.WriteLine(std::string(name) + n + "{(" + value + ")} def");
  };
  define("/MeanVal", FormatValue(conditional ? r.CondMean : r.UncondMean));
  define("/MedianVal", FormatValue(conditional ? r.CondMedian : r.UncondMedian));
  define("/ModeVal", conditional ? FormatValue(r.CondMode) : std::string("--------"));
  // Indices 1 and 5 of the seven fractiles have no row in the box.
  define("/F95Val", FormatValue(fractiles[0]));
  define("/F75Val", FormatValue(fractiles[2]));
  define("/F50Val", FormatValue(fractiles[3]));
  define("/F25Val", FormatValue(fractiles[4]));
  define("/F05Val", FormatValue(fractiles[6]));
  define("/SDVal", FormatValue(conditional ? r.CondSD : r.UncondSD));
}

void WriteCurveData(PageWriter& page, const CurveResult& r, int curve_number) {
  page.WriteLine("/CurveData" + std::to_string(curve_number) + "{ [");
  // An extra pair at x = 0 with the first point's probability makes the curve start level from the
  // left axis. The two numbers are joined with nothing between them, so their spacing has to come
  // from LongNumber.
  page.WriteLine(LongNumber(0) + LongNumber(r.CurveProb[0]));
  for (int k = 0; k < kCurvePoints; ++k)
    page.WriteLine(LongNumber(r.CurveX[k]) + LongNumber(r.CurveProb[k]));
  page.WriteLine("] } def");
}

// Draws the first 70 of the 71 pairs, as the screen graph does.
void WriteCurvePath(PageWriter& page, int curve_number) {
  const std::string n = std::to_string(curve_number);
  page.WriteLine("% --- Draw curve #" + n);
  // The origin moves to the plot's lower left corner; x / MaxX is then spread over 576 points and
  // the probability over 333. Half of MaxX at probability 0.5 lands at (405, 319.5).
  page.WriteLine("gsave 117 153 translate 2 setlinewidth");
  page.WriteLine(curve_number == 1 ? "[] 0 setdash" : "[4] 0 setdash");
  page.WriteLine("newpath CurveData" + n + " 0 get MaxX div 576 mul CurveData" + n);
  // The array alternates x and probability, so the index steps by 2: 69 line segments after the
  // moveto, ending with the pair at 138 and 139. The 138 is tied to kCurvePoints being 70. In the
  // loop, 3 1 roll tucks index + 1 under the array until x is scaled, and 3 -1 roll brings it back
  // to fetch the probability.
  page.WriteLine("1 get 333 mul moveto 2 2 138 { CurveData" + n +
                 " exch dup 1 add 3 1 roll get MaxX div 576 mul CurveData" + n);
  page.WriteLine("3 -1 roll get 333 mul lineto } for stroke grestore");
}

// The white-out, the box lines and the box title of a box from `left` to
// the plot's right edge and from `bottom` to the plot's top; the top and
// right edges are the plot frame's.
void WriteBoxOutline(PageWriter& page, int left, int bottom, int centre) {
  const std::string l = std::to_string(left), b = std::to_string(bottom);
  page.WriteLine("% --- Blot out parameter box");
  page.WriteLine("gsave newpath " + l + " " + b + " moveto 693 " + b + " lineto 693 486 lineto " +
                 l + " 486 lineto " + l + " " + b + " lineto");
  // clip leaves the path in place, so fill paints that same rectangle white, hiding the grid and
  // curves beneath it; whatever should be hidden must be drawn before this. The grestore also
  // lifts the clip.
  page.WriteLine("clip 1 setgray fill grestore");
  page.WriteLine("% --- Parameter box frame");
  page.WriteLine("gsave newpath 1 setlinewidth " + l + " 486 moveto " + l + " " + b +
                 " lineto 693 " + b + " lineto " + l + " 464 moveto");
  page.WriteLine("693 464 lineto stroke grestore");
  page.WriteLine("% --- Estimates box label");
  // Half the string's width, negated, stays on the stack as the x of the moveto on the next output
  // line, which centres the title on `centre`: (549 + 693) / 2 = 621 for the one-curve box.
  page.WriteLine("gsave /Times-Roman findfont 14 scalefont setfont " + std::to_string(centre) +
                 " 470 translate (ESTIMATES) stringwidth pop 2 div neg");
  page.WriteLine("0 moveto (ESTIMATES) show grestore");
}

// The nine row labels, the first 16 points below `origin`.
void WriteRowLabels(PageWriter& page, std::string_view origin) {
  page.WriteLine("% --- Parameter box labels");
  page.WriteLine("gsave /Times-Roman findfont 14 scalefont setfont " + std::string(origin) +
                 " translate");
  WriteLines(page, {
      "0 -16 moveto (Mean) show 0 -32 moveto (Median) show 0 -48 moveto (Mode) show 0 -64",
      "moveto (F95) show 0 -80 moveto (F75) show 0 -96 moveto (F50) show 0 -112 moveto (F25) "
      "show",
      "0 -128 moveto (F05) show 0 -144 moveto (S.D.) show grestore",
  });
}

// The nine values of a curve, the first at `origin`.
void WriteBoxValues(PageWriter& page, std::string_view comment, std::string_view origin,
                    int curve_number) {
  const std::string n = std::to_string(curve_number);
  page.WriteLine(comment);
  page.WriteLine("gsave /Times-Roman findfont 14 scalefont setfont " + std::string(origin) +
                 " translate 0 0 moveto MeanVal" + n + " show");
  page.WriteLine("0 -16 moveto MedianVal" + n + " show 0 -32 moveto ModeVal" + n +
                 " show 0 -48 moveto F95Val" + n + " show");
  page.WriteLine("0 -64 moveto F75Val" + n + " show 0 -80 moveto F50Val" + n +
                 " show 0 -96 moveto F25Val" + n + " show");
  page.WriteLine("0 -112 moveto F05Val" + n + " show 0 -128 moveto SDVal" + n + " show grestore");
}

// The heading over the figures that WriteEstimateDefinitions picked.
std::string_view KindOf(const CurveSpec& curve) { return curve.MP == 1.0 ? "Cond" : "Uncond"; }

void WriteOneCurveBox(PageWriter& page, const GraphSpec& spec) {
  WriteBoxOutline(page, 549, 300, 621);
  const std::string kind(KindOf(spec.Curves[0]));
  page.WriteLine("% --- " + kind + " heading");
  page.WriteLine("gsave /Times-Roman findfont 10 scalefont setfont 626 452 translate 0 0 moveto (" +
                 kind + ") show grestore");
  // Labels start 16 below their origin and values at theirs, so the value origin must be 16 lower:
  // 452 - 16 = 436. The last label, at 452 - 144 = 308, stays above the box's bottom at 300.
  WriteRowLabels(page, "565 452");
  WriteBoxValues(page, "% --- Parameter values", "626 436", 1);
}

void WriteColumnHeading(PageWriter& page, const CurveSpec& curve, int curve_number) {
  const std::string n = std::to_string(curve_number);
  const std::string kind(KindOf(curve));
  page.WriteLine("% --- " + kind + " heading #" + n);
  // The kind stands at 452 - 18 = 434, leaving room between the two texts for the line sample at
  // 447.
  page.WriteLine("gsave /Times-Roman findfont 10 scalefont setfont " +
                 std::string(curve_number == 1 ? "569" : "631") +
                 " 452 translate 0 0 moveto (Curve #" + n + ") show 0 -18 moveto (" + kind +
                 ") show grestore");
}

void WriteTwoCurveBox(PageWriter& page, const GraphSpec& spec) {
  // Drawn before the box, whose white-out then covers the part of the curve that runs behind it.
  WriteCurvePath(page, 2);
  WriteBoxOutline(page, 500, 280, 597);
  WriteColumnHeading(page, spec.Curves[0], 1);
  WriteColumnHeading(page, spec.Curves[1], 2);
  // The same 16 point offset as in the one-curve box: labels from 436, both value columns from
  // 420.
  WriteRowLabels(page, "514 436");
  WriteBoxValues(page, "% --- Parameter box values #1", "569 420", 1);
  WriteBoxValues(page, "% --- Parameter box values #2", "631 420", 2);
  // The samples repeat the width and dashes of WriteCurvePath, solid for curve 1 and dashed for
  // curve 2; a change there belongs here too.
  WriteLines(page, {
      "% --- Curve legends",
      "gsave newpath 2 setlinewidth 569 447 moveto 613 447 lineto stroke",
      "newpath [4] 0 setdash 631 447 moveto 675 447 lineto stroke grestore",
  });
}

}  // namespace

platform::DosError WriteGraphPage(LineSink& out, GraphSpec& spec, const GraphResults& results) {
  PageWriter page(out);
  // The second curve's spec and results are read only when this holds.
  const bool two_curves = spec.CurveCount == 2;
  page.WriteLine("/Ylabel {(PROBABILITY OF MORE THAN)} def");
  WriteTitleDefs(page, spec);
  WriteAxisDefinitions(page, ChooseTicks(spec, results));
  WriteEstimateDefinitions(page, spec.Curves[0], results.Curve[0], 1);
  WriteCurveData(page, results.Curve[0], 1);
  if (two_curves) {
    WriteEstimateDefinitions(page, spec.Curves[1], results.Curve[1], 2);
    WriteCurveData(page, results.Curve[1], 2);
  }
  // Turns the 612 point wide portrait page on its side: a point (x, y) now lands at (612 - y, x),
  // so this must come before any drawing. The vertical grid has Xticks - 2 lines, as the frame
  // supplies both ends; the horizontal ones are 333 / 5 = 66.6 points apart, from 153 + 66.6 =
  // 219.6.
  WriteLines(page, {
      "612 0 translate 90 rotate",
      "% --- vertical grid lines",
      "gsave newpath 0 setlinewidth [2] 0 setdash 117 576 Xticks 1 sub div add 153 translate "
      "Xticks 2 sub",
      "   { 0 0 moveto 0 333 lineto 576 Xticks 1 sub div 0 translate } repeat stroke grestore",
      "% --- horizontal grid lines",
      "gsave newpath 0 setlinewidth [2] 0 setdash 117 219.6 moveto 693 219.6 lineto 117 286.2",
      "   moveto 693 286.2 lineto 117 352.8 moveto 693 352.8 lineto 117 419.4 moveto 693 419.4 "
      "lineto stroke grestore",
  });
  // Before the box, for the same reason as curve 2.
  WriteCurvePath(page, 1);
  if (two_curves)
    WriteTwoCurveBox(page, spec);
  else
    WriteOneCurveBox(page, spec);
  // The frame comes after the white-out, which reaches 693 and 486 and would otherwise cover the
  // inner half of the 2 point lines at the top and right.
  WriteLines(page, {
      "% --- X label",
      "gsave /Times-Roman findfont 18 scalefont setfont 405 108 translate Xlabel stringwidth",
      "pop 2 div neg 0 moveto Xlabel show grestore",
      "% --- Y label",
      "gsave /Times-Roman findfont 18 scalefont setfont 90 319 translate 90 rotate Ylabel",
      "stringwidth pop 2 div neg 0 moveto Ylabel show grestore",
      "% --- Main title",
      "gsave /Times-Roman findfont 24 scalefont setfont 405 520 translate Title stringwidth",
      "pop 2 div neg 0 moveto Title show grestore",
      "% --- Subtitle",
      "gsave /Times-Roman findfont 14 scalefont setfont 405 495 translate Subtitle",
      "stringwidth pop 2 div neg 0 moveto Subtitle show grestore",
      "% --- X scaling",
      "gsave /Times-Roman findfont 14 scalefont setfont 117 135 translate 0 1 Xticks 1 sub { "
      "XScalingArray",
      "exch 2 copy get stringwidth pop 2 div neg 0 moveto get show 576 Xticks 1 sub div 0 "
      "translate }",
      "for grestore",
      "% --- Y scaling",
      "gsave /Times-Roman findfont 14 scalefont setfont 110 153 translate 90 rotate (0) "
      "stringwidth",
      "pop 2 div neg 0 moveto (0) show 66.6 0 translate (0.2) stringwidth pop 2 div neg 0",
      "moveto (0.2) show 66.6 0 translate (0.4) stringwidth pop 2 div",
      "neg 0 moveto (0.4) show 66.6 0 translate (0.6) stringwidth pop 2 div neg 0 moveto",
      "(0.6) show 66.6 0 translate (0.8) stringwidth pop 2 div neg 0 moveto",
      "(0.8) show 66.6 0 translate (1) stringwidth pop 2 div neg 0 moveto (1)",
      "show grestore",
      "% --- Plot frame",
      "gsave 2 setlinewidth newpath 2 setlinecap 117 153 moveto 693 153 lineto 693 486 lineto",
      "117 486 lineto 117 153 lineto stroke grestore",
      "showpage",
  });
  // The only look at the error: the whole page is sent to PageWriter whether or not an earlier
  // line failed.
  return page.Error();
}

}  // namespace dorvak
