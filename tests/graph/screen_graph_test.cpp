/*
 * Checks the screen graph from the inside out: the mappings from values to pixels, then single
 * drawing steps on blank frames, then the whole graph, and last the full show with its graphics
 * mode, waits and keys on an in-memory PC. The curves come from the fixture's closed formulas, so
 * the expected pixels and texts do not depend on the model's fit. Pixels are compared as palette
 * indices, 0 being the untouched background. The whole-graph helper leaves out the key prompt,
 * which a test has to add before comparing with what the show put on the screen.
 */
#include "graph/screen_graph.h"

#include <gtest/gtest.h>

#include <string>  // for string

#include "graph/graph_geometry.h"
#include "platform/pictures/memory_graphics.h"
#include "platform/pictures/stroked_font.h"
#include "tests/graph/graph_fixture.h"
#include "tests/support/test_names.h"
#include "tests/support/test_pc.h"

namespace {

using dorvak::CurveResult;
using dorvak::GraphResults;
using dorvak::GraphSpec;
using platform::Framebuffer;
using platform::Point;

constexpr std::uint8_t kGreen = 10, kRed = 12, kYellow = 14, kWhite = 15;

// The cast is to a reference, so a PC with any other graphics throws std::bad_cast instead of
// giving a null to check.
platform::MemoryGraphics& Memory(testing_support::TestPc& t) {
  return dynamic_cast<platform::MemoryGraphics&>(t.pc().graphics);
}

// The ticks are passed on without a look at their `ok`, so the spec and results must be ones that
// ChooseTicks can handle.
Framebuffer Draw(const GraphSpec& spec, const GraphResults& results) {
  Framebuffer frame;
  dorvak::DrawScreenGraph(frame, spec, results, dorvak::ChooseTicks(spec, results));
  return frame;
}

// Whether every pixel the text sets, alone on a black screen, is lit in the
// frame: the text is there, at that place.
bool HoldsText(const Framebuffer& frame, int x, int y, const std::string& text) {
  Framebuffer alone;
  // (x, y) is the text's lower left corner. Scale, direction and justification must equal those
  // the graph uses for its labels, or the pixels would not coincide.
  platform::DrawText(alone, x, y, text,
                     {4.0 / 3.0, 4.0 / 3.0, platform::TextDirection::kHorizontal,
                      platform::HorizontalJustify::kLeft, platform::VerticalJustify::kBottom},
                     kGreen);
  for (int py = 0; py < platform::kGraphicsHeight; ++py) {
    for (int px = 0; px < platform::kGraphicsWidth; ++px) {
      // Only the text's own pixels are compared, and they must be green; whatever else is lit
      // around them does not matter.
      if (alone.At(px, py) != 0 && frame.At(px, py) != kGreen) return false;
    }
  }
  return true;
}

TEST(ScreenGraphGeometry, MapsValuesAndProbabilitiesWithHalvesAwayFromZero) {
  struct Case {
    const char* what;
    int got, want;
  };
  // The plot spans x 45 to 610 (565 pixels) and y 425 up to 45 (380 pixels), so probability 0.2
  // lies at 425 - 0.2 x 380 = 349 and tick 1 of 5 at 45 + 565 / 4 = 186.25, which gives 186. The
  // value -1 gives 44.5, where rounding halves to even would yield 44, not 45. The huge value
  // would be about 5.65E38 pixels, far beyond an int, and has to stop at 32767.
  const Case cases[] = {
      {"probability 1", dorvak::ProbabilityToY(1), 45},
      {"probability 0", dorvak::ProbabilityToY(0), 425},
      {"probability 0.2", dorvak::ProbabilityToY(0.2), 349},
      {"probability 0.5", dorvak::ProbabilityToY(0.5), 235},
      {"probability 0.00125 (424.525)", dorvak::ProbabilityToY(0.00125), 425},
      {"value 0", dorvak::ValueToX(0, 250), 45},
      {"axis maximum", dorvak::ValueToX(250, 250), 610},
      {"value 1 of 1130 (45.5)", dorvak::ValueToX(1, 1130), 46},
      {"value -1 of 1130 (44.5)", dorvak::ValueToX(-1, 1130), 45},
      {"huge value stays finite", dorvak::ValueToX(1e36, 1), 32767},
      {"tick 0 of 5", dorvak::TickToX(0, 5), 45},
      {"tick 1 of 5", dorvak::TickToX(1, 5), 186},
      {"tick 2 of 5 (327.5)", dorvak::TickToX(2, 5), 328},
      {"tick 3 of 5", dorvak::TickToX(3, 5), 469},
      {"tick 4 of 5", dorvak::TickToX(4, 5), 610},
      {"last of 6", dorvak::TickToX(5, 6), 610},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ScreenGraphGeometry, CurveHasSeventyVerticesStartingOnTheLeftEdge) {
  CurveResult curve = screen_fixture::MakeCurve(10, 100, 0.5);
  // An exact 0.5 puts the first vertex at 425 - 0.5 x 380 = 235 without leaning on the fixture's
  // erfc.
  curve.CurveProb[0] = 0.5;
  const auto vertices = dorvak::CurveVertices(curve, 500);
  ASSERT_EQ(vertices.size(), 70u);
  EXPECT_EQ(vertices[0], (Point{45, 235}));
  for (int k = 1; k <= 69; ++k) {
    // Vertex 0 is the added start on the left edge, so each later vertex k takes the curve's point
    // k - 1, and index 69 of the curve is never reached.
    EXPECT_EQ(vertices[k], (Point{dorvak::ValueToX(curve.CurveX[k - 1], 500),
                                  dorvak::ProbabilityToY(curve.CurveProb[k - 1])}))
        << "vertex " << k + 1;
  }
}

TEST(ScreenGraphDrawing, PointSeventyIsNeverDrawn) {
  CurveResult curve;
  for (int k = 0; k < 69; ++k) {
    curve.CurveX[k] = 10 + k;  // along the bottom
    curve.CurveProb[k] = 0.01;
  }
  curve.CurveX[69] = 400;  // far up and right, alone
  curve.CurveProb[69] = 0.9;
  Framebuffer frame;
  dorvak::DrawCurve(frame, curve, 1, 565);
  // With an axis maximum of 565 one unit of value is one pixel: 400 lands at x 445, and
  // probability 0.9 at y 83.
  const Point lone{dorvak::ValueToX(400, 565), dorvak::ProbabilityToY(0.9)};
  // A line from the last drawn point, (123, 421), to the lone one at (445, 83) would cross column
  // 440 at about y 88, where this scan begins.
  for (int y = lone.y + 5; y < 400; ++y) EXPECT_EQ(frame.At(lone.x - 5, y), 0) << y;
  EXPECT_EQ(frame.At(lone.x, lone.y), 0);
  EXPECT_EQ(frame.At(dorvak::ValueToX(78, 565), dorvak::ProbabilityToY(0.01)), kWhite);
}

TEST(ScreenGraphDrawing, CurvesAreThickInTheirColoursAndTheFrameIsDrawnLast) {
  const GraphSpec spec = screen_fixture::MakeSpec(2, 0.5, 1);
  const GraphResults results = screen_fixture::MakeResults(spec);
  const Framebuffer frame = Draw(spec, results);
  // Curve 1 starts at (45, y of its first probability), under the frame.
  const int start_y = dorvak::ProbabilityToY(results.Curve[0].CurveProb[0]);
  Framebuffer curve_only;
  // The same start pixel is looked at with and without the frame: white here and green in the full
  // graph shows that the frame went on after the curve. The axis maximum does not matter for this
  // pixel, as the start is always at x 45.
  dorvak::DrawCurve(curve_only, results.Curve[0], 1, 500);
  EXPECT_EQ(curve_only.At(45, start_y), kWhite);
  EXPECT_EQ(frame.At(45, start_y), kGreen);
  // Three pixels to the right the curve is clear of the frame edge and still almost level, so its
  // thickness can be read straight up and down.
  EXPECT_EQ(frame.At(48, start_y), kWhite);
  for (int dy : {-1, 0, 1}) EXPECT_EQ(frame.At(48, start_y + dy), kWhite) << "thick";
  const dorvak::CurveResult& second = results.Curve[1];
  // The 500 must be the axis maximum that ChooseTicks picks for this spec; another one would move
  // the point away from the pixel tested.
  EXPECT_EQ(frame.At(dorvak::ValueToX(second.CurveX[29], 500), dorvak::ProbabilityToY(second.CurveProb[29])),
            kRed);
  // The right frame edge is over the box and grid ends.
  for (int y : {45, 121, 200, 273, 300, 425}) {
    // 121 and 273 are rows of grid lines, and 273 is also the bottom of the two-curve box; both
    // would show here if drawn after the frame.
    for (int x : {609, 610, 611}) EXPECT_EQ(frame.At(x, y), kGreen) << x << "," << y;
  }
}

TEST(ScreenGraphDrawing, GridIsDottedAtProbabilitiesAndTicksButNotAtTheFrame) {
  Framebuffer axis;
  dorvak::DrawProbabilityAxis(axis);
  // These rows are the probabilities 0.8, 0.6, 0.4 and 0.2. Column 445 is 400 pixels from the left
  // end at 45, a whole number of four-pixel periods, so the pattern starts afresh there.
  for (int y : {121, 197, 273, 349}) {
    // The pattern starts at the left end: two on, two off.
    EXPECT_EQ(axis.At(445, y), kGreen);
    EXPECT_EQ(axis.At(446, y), kGreen);
    EXPECT_EQ(axis.At(447, y), 0);
    EXPECT_EQ(axis.At(448, y), 0);
  }
  for (int x = 45; x <= 610; ++x) {
    ASSERT_EQ(axis.At(x, 45), 0) << x;
    ASSERT_EQ(axis.At(x, 425), 0) << x;
  }
  Framebuffer values;
  const GraphSpec spec = screen_fixture::MakeSpec(1, 1);
  dorvak::DrawValueAxis(values, spec, {5, 400, 100, true});
  // The columns are those TickToX gives for ticks 0 to 4 of 5. Row 45 is 380 pixels above the
  // start, 95 whole periods, so the pattern is on again.
  for (int x : {45, 186, 328, 469, 610}) {
    EXPECT_EQ(values.At(x, 425), kGreen) << x;  // drawn upward from the bottom
    EXPECT_EQ(values.At(x, 424), kGreen) << x;
    EXPECT_EQ(values.At(x, 423), 0) << x;
    EXPECT_EQ(values.At(x, 45), kGreen) << x;  // 380 pixels: ends on
  }
  EXPECT_EQ(values.At(100, 300), 0);
  // Counts yellow in the bottom left corner of the screen, 200 by 20 pixels, without tying the
  // test to the prompt's exact letters.
  const auto yellow_in_prompt_place = [](const Framebuffer& frame) {
    int yellow = 0;
    for (int y = 460; y < 480; ++y) {
      for (int x = 0; x < 200; ++x) yellow += frame.At(x, y) == kYellow;
    }
    return yellow;
  };
  EXPECT_EQ(yellow_in_prompt_place(values), 0) << "the axis holds no key prompt";
  Framebuffer prompt;
  dorvak::DrawKeyPrompt(prompt);
  EXPECT_GT(yellow_in_prompt_place(prompt), 50) << "the key prompt";
}

// `left` and `bottom` are the pixel column and row of the box's own edges, and each text's point
// is its lower left corner, as HoldsText takes it.
struct BoxCase {
  const char* what;
  int curves;
  double mp1, mp2;
  int left, bottom;
  std::vector<std::pair<Point, std::string>> texts;
  bool legend;
};

class EstimatesBox : public testing::TestWithParam<BoxCase> {};

TEST_P(EstimatesBox, HasItsEdgesHeadingsAndLegend) {
  const BoxCase& c = GetParam();
  const GraphSpec spec = screen_fixture::MakeSpec(c.curves, c.mp1, c.mp2);
  const GraphResults results = screen_fixture::MakeResults(spec);
  const Framebuffer frame = Draw(spec, results);
  // Halfway between the plot's top at 45 and the box's bottom, for instance (45 + 263) / 2 = 154,
  // so the left edge is tested away from its corners. The blank neighbours on both sides show it
  // is one pixel wide.
  const int mid_y = (45 + c.bottom) / 2;
  EXPECT_EQ(frame.At(c.left, mid_y), kGreen);
  EXPECT_EQ(frame.At(c.left - 1, mid_y), 0);
  EXPECT_EQ(frame.At(c.left + 1, mid_y), 0);
  EXPECT_EQ(frame.At(c.left + 5, c.bottom), kGreen);
  EXPECT_EQ(frame.At(c.left + 5, c.bottom + 1), 0);
  EXPECT_EQ(frame.At(c.left + 5, 65), kGreen) << "rule";
  // The grid line at 121 is blotted out inside the box.
  EXPECT_EQ(frame.At(c.left + 4, 121), 0);
  for (const auto& [at, text] : c.texts) EXPECT_TRUE(HoldsText(frame, at.x, at.y, text)) << text;
  // The comparison with `legend` works both ways: with a legend both samples must be there, white
  // for curve 1 and red for curve 2, and without one they must not both be.
  EXPECT_EQ(frame.At(505, 86) == kWhite && frame.At(575, 86) == kRed, c.legend);
  int white_in_box = 0;
  for (int y = 46; y < c.bottom; ++y) {
    for (int x = c.left + 1; x < 610; ++x) white_in_box += frame.At(x, y) == kWhite;
  }
  EXPECT_EQ(white_in_box > 0, c.legend) << "only the legend is white inside the box";
}

// Nine rows, 18 pixels apart, from the mean at `first_row` to the standard deviation 144 below it.
std::vector<std::pair<Point, std::string>> Labels(int x, int first_row) {
  return {{{x, first_row}, "Mean"},           {{x, first_row + 18}, "Median"},
          {{x, first_row + 36}, "Mode"},      {{x, first_row + 54}, "F95"},
          {{x, first_row + 72}, "F75"},       {{x, first_row + 90}, "F50"},
          {{x, first_row + 108}, "F25"},      {{x, first_row + 126}, "F05"},
          {{x, first_row + 144}, "S.D."}};
}

// Both lists are taken by value, so the first can be extended and handed back without touching the
// caller's.
std::vector<std::pair<Point, std::string>> Join(std::vector<std::pair<Point, std::string>> a,
                                                std::vector<std::pair<Point, std::string>> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The 19.376 is the fixture's conditional mode for F95 10 and F05 100: exp(mu - sigma^2) with mu =
// ln 31.623 and sigma = 0.69988. It stands on the third row, 108 + 36 = 144 with one curve and 118
// + 36 = 154 with two. The fixture's unconditional mode is 0, which shows as dashes. An MP of
// 0.9999 already gets the unconditional column.
INSTANTIATE_TEST_SUITE_P(
    Layouts, EstimatesBox,
    testing::Values(
        BoxCase{"one curve, MP 1", 1, 1, 1, 480, 263,
                Join(Labels(490, 108), {{{550, 82}, "Cond"}, {{550, 144}, "19.376"}}), false},
        BoxCase{"one curve, MP 0.9999", 1, 0.9999, 1, 480, 263,
                Join(Labels(490, 108), {{{550, 82}, "Uncond"}, {{550, 144}, "------"}}), false},
        BoxCase{"two curves, Cond and Uncond", 2, 1, 0.6, 410, 273,
                Join(Labels(420, 118), {{{480, 80}, "Curve 1"},
                                        {{550, 80}, "Curve 2"},
                                        {{480, 100}, "Cond"},
                                        {{550, 100}, "Uncond"},
                                        {{480, 154}, "19.376"},
                                        {{550, 154}, "------"}}),
                true},
        BoxCase{"two curves, Uncond and Cond", 2, 0.5, 1, 410, 273,
                {{{480, 100}, "Uncond"}, {{550, 100}, "Cond"}, {{480, 154}, "------"}}, true}),
    [](const testing::TestParamInfo<BoxCase>& case_info) {
      return testing_support::WordsAsName(case_info.param.what);
    });

TEST(ShowScreenGraph, ShowsTheFrameWaitsForAWholeExtendedKeyAndLeaves) {
  testing_support::TestPc t;
  t.pc().console.SetWindow(1, 3, 80, 23);
  // F1 arrives as two codes, a zero and its scan code. Had the show taken just the zero, the scan
  // code would be left as a stray key for whatever reads next.
  t.keys().F1().Type("x");
  const GraphSpec spec = screen_fixture::MakeSpec(2, 1, 0.6);
  const GraphResults results = screen_fixture::MakeResults(spec);
  dorvak::ShowScreenGraph(t.pc(), spec, results);
  auto& memory = Memory(t);
  EXPECT_EQ(memory.TimesShown(), 1);
  EXPECT_FALSE(memory.InGraphicsMode());
  // The picture is looked at after graphics mode has been left, and the dereference below needs it
  // to be there.
  ASSERT_TRUE(memory.LastShown().has_value());
  // The screen's picture is the graph with the key prompt below it.
  Framebuffer screen = Draw(spec, results);
  dorvak::DrawKeyPrompt(screen);
  EXPECT_EQ(*memory.LastShown(), screen);
  EXPECT_EQ(t.keys().Remaining(), 1u) << "the F1 pair is consumed, the x is not";
  EXPECT_EQ(t.clock().WaitedMilliseconds(), 1000);
  EXPECT_EQ(t.pc().console.Colours(), (platform::TextColours{kYellow, 0, false}));
}

TEST(ShowScreenGraph, APlainKeyEndsTheViewAndTypeAheadIsKept) {
  testing_support::TestPc t;
  t.pc().console.SetWindow(1, 3, 80, 23);
  t.keys().Type("xyz");  // typed while the graph was drawn
  const GraphSpec spec = screen_fixture::MakeSpec(1, 1, 1);
  dorvak::ShowScreenGraph(t.pc(), spec, screen_fixture::MakeResults(spec));
  // Three keys were waiting and one was taken, so the show neither empties the queue before its
  // wait nor after it.
  EXPECT_EQ(t.keys().Remaining(), 2u) << "only the x ends the view";
}

TEST(ShowScreenGraph, WithoutTheModeShowsTheMessageAndWaitsForAKey) {
  testing_support::TestPc t;
  t.pc().console.SetWindow(1, 3, 80, 23);
  // Set before the call, so that the show's attempt to enter graphics mode fails.
  Memory(t).SetModeResult(platform::kGraphicsNotDetected);
  t.keys().Type("a");
  const GraphSpec spec = screen_fixture::MakeSpec(1, 1);
  dorvak::ShowScreenGraph(t.pc(), spec, screen_fixture::MakeResults(spec));
  // 68 is the length of the message; the rest of the row is not compared.
  EXPECT_EQ(t.Row(12).substr(0, 68),
            "This computer does not have VGA graphics. Press any key to continue.");
  EXPECT_EQ(t.pc().console.At(1, 12).fg, kYellow);
  EXPECT_EQ(Memory(t).TimesShown(), 0);
  EXPECT_EQ(t.keys().Remaining(), 0u);
  EXPECT_EQ(t.clock().WaitedMilliseconds(), 500);
}

TEST(ShowScreenGraph, NeverDrawsWithUnusableTicks) {
  testing_support::TestPc t;
  t.keys().Type("a");
  GraphSpec spec = screen_fixture::MakeSpec(1, 1);
  // ChooseTicks has no range to divide here, so the show must give up before entering graphics
  // mode. It still takes one key, which is why the typed "a" is gone at the end.
  GraphResults results;  // every X is 0: nothing to tick
  dorvak::ShowScreenGraph(t.pc(), spec, results);
  EXPECT_EQ(Memory(t).TimesShown(), 0);
  EXPECT_FALSE(Memory(t).InGraphicsMode());
  EXPECT_EQ(t.keys().Remaining(), 0u);
}

}  // namespace
