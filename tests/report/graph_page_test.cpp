/*
 * Checks the PostScript lines of the graph page by their text and position. GraphLines writes a
 * page into a recording sink, and IndexOf looks up whole lines in the record, so a changed blank
 * or digit fails a test. The numbers expected from the sample results differ from one estimate to
 * the next, which shows whether a value came from the right curve and the right set, conditional
 * or unconditional. Further tests cover the curve data, the axis definitions and the order of the
 * blocks.
 */
#include "report/graph_page.h"

#include <gtest/gtest.h>

#include <algorithm>  // for find

#include "model/axis_scaling.h"
#include "tests/report/report_fixtures.h"

namespace dorvak {
namespace {

using report_test::RecordingSink;

std::vector<std::string> GraphLines(GraphSpec spec, const GraphResults& results) {
  RecordingSink sink;
  EXPECT_EQ(WriteGraphPage(sink, spec, results), platform::DosError::kNone);
  return sink.lines;
}

// Finds the first line equal to the text, not one that merely contains it. The -1 for an absent
// line also serves the checks that one line directly follows another: with both absent they
// compare -1 with 0 and fail.
std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  const auto at = std::find(lines.begin(), lines.end(), line);
  return at == lines.end() ? -1 : at - lines.begin();
}

TEST(GraphPageTest, EstimatesAreConditionalOnlyWhenTheCurveCertainlyExists) {
  const GraphResults results = report_test::SampleResults();
  // Curve 1 keeps MP 0.6 in both rounds and so shows its unconditional values, the 200s. Curve 2
  // shows its conditional ones, the 1100s, at MP 1 but not at 0.6.
  for (const double mp2 : {1.0, 0.6}) {
    const auto lines = GraphLines(report_test::SampleSpec(2, 0.6, mp2), results);
    const std::vector<std::string> uncond1 = {
        "/MeanVal1{(201)} def", "/MedianVal1{(203)} def", "/ModeVal1{(--------)} def",
        "/F95Val1{(211)} def",  "/F75Val1{(213)} def",    "/F50Val1{(214)} def",
        "/F25Val1{(215)} def",  "/F05Val1{(217)} def",    "/SDVal1{(202)} def",
    };
    const std::vector<std::string> cond2 = {
        "/MeanVal2{(1101)} def", "/MedianVal2{(1103)} def", "/ModeVal2{(1104)} def",
        "/F95Val2{(1111)} def",  "/F75Val2{(1113)} def",    "/F50Val2{(1114)} def",
        "/F25Val2{(1115)} def",  "/F05Val2{(1117)} def",    "/SDVal2{(1102)} def",
    };
    const auto first1 = IndexOf(lines, "/MeanVal1{(201)} def");
    // Stops before the iterator arithmetic below, which an index of -1 would start ahead of the
    // first line. The nine definitions must then follow one another without a gap.
    ASSERT_GE(first1, 0);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + first1, lines.begin() + first1 + 9), uncond1);
    if (mp2 == 1.0) {
      const auto first2 = IndexOf(lines, "/MeanVal2{(1101)} def");
      ASSERT_GE(first2, 0);
      EXPECT_EQ(std::vector<std::string>(lines.begin() + first2, lines.begin() + first2 + 9), cond2);
      EXPECT_EQ(IndexOf(lines, "gsave /Times-Roman findfont 10 scalefont setfont 631 452 translate 0 "
                               "0 moveto (Curve #2) show 0 -18 moveto (Cond) show grestore"),
                IndexOf(lines, "% --- Cond heading #2") + 1);
    } else {
      EXPECT_GE(IndexOf(lines, "/ModeVal2{(--------)} def"), 0);
      EXPECT_GE(IndexOf(lines, "% --- Uncond heading #2"), 0);
    }
    EXPECT_EQ(IndexOf(lines, "gsave /Times-Roman findfont 10 scalefont setfont 569 452 translate 0 0 "
                             "moveto (Curve #1) show 0 -18 moveto (Uncond) show grestore"),
              IndexOf(lines, "% --- Uncond heading #1") + 1);
  }
}

TEST(GraphPageTest, CurveDataHoldsSeventyOnePairsInTheLongForm) {
  GraphResults results = report_test::SampleResults();
  // Changing one x shows where the array lands in the output: element 3 comes out in the fifth
  // pair, because a pair at x = 0 leads. The height there, 0.94366197183, is 67/71, and the last
  // one is 1/71.
  results.Curve[0].CurveX[3] = -2.5;
  const auto lines = GraphLines(report_test::SampleSpec(1, 1), results);
  const auto start = IndexOf(lines, "/CurveData1{ [");
  ASSERT_GE(start, 0);
  EXPECT_EQ(lines[start + 1], " 0.0000000000E+00 9.8591549296E-01");
  EXPECT_EQ(lines[start + 2], " 1.0000000000E+00 9.8591549296E-01");
  EXPECT_EQ(lines[start + 5], "-2.5000000000E+00 9.4366197183E-01");
  EXPECT_EQ(lines[start + 71], " 7.0000000000E+01 1.4084507042E-02");
  // Two numbers of 17 characters each; the first character is a blank or the minus sign, so a
  // negative amount keeps the columns aligned.
  for (int k = 1; k <= 71; ++k) EXPECT_EQ(lines[start + k].size(), 34u);
  EXPECT_EQ(lines[start + 72], "] } def");
  EXPECT_EQ(IndexOf(lines, "/CurveData2{ ["), -1);
}

TEST(GraphPageTest, AxisDefinitionsFollowTheTicks) {
  GraphSpec spec = report_test::SampleSpec(2, 1, 0.6);
  const GraphResults results = report_test::SampleResults();
  // The expected labels are derived from this choice instead of being spelled out, so the test
  // follows the tick count that the samples lead to.
  const TickChoice ticks = ChooseTicks(spec, results);
  ASSERT_TRUE(ticks.ok);
  const auto lines = GraphLines(spec, results);
  EXPECT_EQ(lines[0], "/Ylabel {(PROBABILITY OF MORE THAN)} def");
  EXPECT_EQ(lines[1], "/Xlabel {(MILLIONS OF BARRELS)} def ");
  EXPECT_EQ(lines[4], "/Xticks {" + std::to_string(ticks.TickCount) + "} def");
  EXPECT_EQ(lines[5].substr(0, 7), "/MaxX {");
  // The name with its brace takes 7 characters, the number 17 and the closing 5, which makes 29.
  EXPECT_EQ(lines[5].size(), 7u + 17u + 5u);
  EXPECT_EQ(lines[6], "/XScalingArray { [");
  EXPECT_EQ(lines[7], "(0)");
  // TickCount includes the 0: with 6 ticks the labels would fill entries 7 to 12 and the array
  // would close at entry 13.
  EXPECT_EQ(lines[7 + ticks.TickCount], "] } def");
  EXPECT_EQ(lines[7 + ticks.TickCount - 1], "(" + FormatValue(ticks.AxisMax) + ")");
}

TEST(GraphPageTest, BlocksComeInTheirOrderForOneAndTwoCurves) {
  const GraphResults results = report_test::SampleResults();
  struct Case {
    int curves;
    std::vector<std::string> in_order;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {1,
       {"/CurveData1{ [", "612 0 translate 90 rotate", "% --- Draw curve #1", "[] 0 setdash",
        "% --- Blot out parameter box",
        "gsave newpath 549 300 moveto 693 300 lineto 693 486 lineto 549 486 lineto 549 300 lineto",
        "% --- Cond heading",
        "gsave /Times-Roman findfont 10 scalefont setfont 626 452 translate 0 0 moveto (Cond) show "
        "grestore",
        "% --- Parameter values", "% --- X label", "% --- Plot frame",
        "showpage"},
       {"% --- Draw curve #2", "% --- Curve legends", "% --- Cond heading #1"}},
      {2,
       {"/CurveData1{ [", "/MeanVal2{(1101)} def", "/CurveData2{ [", "612 0 translate 90 rotate",
        "% --- Draw curve #1", "[] 0 setdash", "% --- Draw curve #2", "[4] 0 setdash",
        "gsave newpath 500 280 moveto 693 280 lineto 693 486 lineto 500 486 lineto 500 280 lineto",
        "% --- Cond heading #1", "% --- Cond heading #2", "% --- Parameter box values #2",
        "% --- Curve legends", "% --- X label", "% --- Plot frame", "showpage"},
       {"% --- Cond heading", "% --- Parameter values"}},
  };
  for (const Case& c : cases) {
    const auto lines = GraphLines(report_test::SampleSpec(c.curves, 1, 1), results);
    // Starting at -1 makes a missing first line fail as well, since -1 is not greater than itself.
    std::ptrdiff_t previous = -1;
    for (const auto& line : c.in_order) {
      // The first occurrence counts, so a line that also turned up ahead of the one listed before
      // it would fail.
      const auto at = IndexOf(lines, line);
      EXPECT_GT(at, previous) << c.curves << ": " << line;
      previous = at;
    }
    // Comparing whole lines matters here: with two curves the plain Cond heading must be absent
    // although the numbered ones are present.
    for (const auto& line : c.absent) EXPECT_EQ(IndexOf(lines, line), -1) << line;
    EXPECT_EQ(lines.back(), "showpage");
  }
}

}  // namespace
}  // namespace dorvak
