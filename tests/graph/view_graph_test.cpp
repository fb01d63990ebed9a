/*
 * Checks how a graph request made of text fields turns into numbers ready to draw, or into a
 * reason why it cannot be drawn. Input builds the request for both halves. The first half calls
 * PrepareView and looks at the returned view, whose problem text is empty when the request can be
 * drawn. The second half runs ViewGraph on a test PC with keys queued beforehand, then reads the
 * screen, the beeps and the keys left over.
 */
#include <gtest/gtest.h>

#include <cmath>   // for isfinite
#include <string>  // for string

#include "graph/view_graph.h"
#include "model/graph_input.h"
#include "model/lognormal_fit.h"
#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

// The texts in a CurveInput are the lower fractile, the F05, the marginal probability and the
// shift, in that order. Both curves are stored whatever count says, so a test can ask for 0 or 3
// curves, or hide a bad second one.
GraphInput Input(CurveInput curve1, int count = 1, CurveInput curve2 = {"1", "2", "1", "0"}) {
  GraphInput input;
  input.MainTitle = "Undiscovered oil";
  input.SubTitle = "Basin 7";
  input.XAxisTitle = "barrels of oil, 1992";
  input.CurveCount = count;
  input.Curves = {curve1, curve2};
  return input;
}

TEST(PrepareView, ScalesUpperCasesAndFits) {
  const PreparedView view = PrepareView(Input({"10000", "100000", "0.5", "0"}));
  ASSERT_EQ(view.problem, "");
  // 100000 barrels become 100 thousand: the label gains the unit word that matches amounts divided
  // by 1000, while the title keeps its case.
  EXPECT_EQ(view.spec.Xlabel, "THOUSAND BARRELS OF OIL, 1992");
  EXPECT_EQ(view.spec.Title, "Undiscovered oil");
  EXPECT_EQ(view.spec.Curves[0].F05, 100);
  EXPECT_NEAR(view.results.Curve[0].CondF[6], 100, 1e-12);
  EXPECT_EQ(view.results.Curve[0].CurveProb[0], 0.5 * NormalTable[0]);
}

TEST(PrepareView, NamesWhyARequestCannotBeDrawn) {
  struct Case {
    GraphInput input;
    const char* problem;
  };
  // The order must be strict: shift 10 with lower fractile 10 is refused, and so are equal
  // fractiles 100 and 100. The amounts -20, -10 and -5 pass that check and fail a different one,
  // because F05 is -5.
  const Case cases[] = {
      {Input({"10", "100", "0", "0"}), "Curve 1: marginal probability is out of range."},
      {Input({"10", "100", "1.5", "0"}), "Curve 1: marginal probability is out of range."},
      {Input({"10", "100", "x", "0"}), "Curve 1: marginal probability is out of range."},
      {Input({"10", "100", "1", "10"}), "Curve 1: Shift and fractiles are not monotone."},
      {Input({"100", "100", "1", "0"}), "Curve 1: Shift and fractiles are not monotone."},
      {Input({"", "", "", ""}), "Curve 1: marginal probability is out of range."},
      {Input({"10", "100", "1", "0"}, 2, {"5", "4", "1", "0"}),
       "Curve 2: Shift and fractiles are not monotone."},
      {Input({"10", "100", "1", "0"}, 3), "The number of curves is not 1 or 2."},
      {Input({"10", "100", "1", "0"}, 0), "The number of curves is not 1 or 2."},
      // Negative amounts from a hand-edited file.
      {Input({"-10", "-5", "1", "-20"}), "The largest F05 is not above 0: no graph."},
      {Input({"-99", "1", "0.001", "-100"}), "The curves reach no X above 0: no graph."},
      // Texts longer than a field holds, as a test can make them: scaling
      // F05 1E-300 up would carry the shift past the largest real.
      {Input({"0." + std::string(300, '0') + "5", "0." + std::string(299, '0') + "1", "1", "-1E10"}),
       "The amounts differ too much in size to scale: no graph."},
  };
  for (const auto& c : cases) EXPECT_EQ(PrepareView(c.input).problem, c.problem);
  // A second curve that is not shown is not checked.
  EXPECT_EQ(PrepareView(Input({"10", "100", "1", "0"}, 1, {"5", "4", "0", "9"})).problem, "");
}

TEST(PrepareView, HoldsCurvesNearTheEndsOfTheRealsToTheStandIns) {
  // One curve over 100 powers of ten once scaled, and two curves 60 apart.
  const GraphInput inputs[] = {
      Input({"1E-63", "1E38", "1", "0"}),
      Input({"1E-40", "1E-39", "0.5", "0"}, 2, {"1E20", "1E21", "1", "0"}),
  };
  for (const GraphInput& input : inputs) {
    const PreparedView view = PrepareView(input);
    ASSERT_EQ(view.problem, "");
    for (int k = 0; k < view.spec.CurveCount; ++k) {
      const CurveResult& r = view.results.Curve[k];
      for (double x : r.CurveX) {
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_LE(x, 1e36);
      }
      for (double v : {r.Mu, r.Sigma, r.CondMean, r.CondSD, r.CondMode, r.UncondSD, r.UncondF[6]}) {
        EXPECT_TRUE(std::isfinite(v));
      }
    }
  }
  // The bound in the loop would also hold for a curve that stops far below it, so this shows that
  // the last X is really held at 1e36.
  EXPECT_EQ(PrepareView(inputs[0]).results.Curve[0].CurveX.back(), 1e36);
}

class ViewGraphTest : public ::testing::Test {
 protected:
  ViewGraphTest() { pc_.console().SetWindow(1, 3, 80, 23); }  // the editor's working window
  testing_support::TestPc pc_;
};

TEST_F(ViewGraphTest, ShowsTheReasonInsteadOfTheGraphAndWaitsForOneKey) {
  // Row 5 of a window that starts at screen row 3 is screen row 7, where nine blanks are expected
  // later.
  pc_.console().GotoXY(5, 5);
  pc_.console().Write("form text");
  pc_.keys().Type("ab");
  ViewGraph(pc_.pc(), Input({"10", "100", "0", "0"}));
  const std::string line =
      "Curve 1: marginal probability is out of range. Press any key to continue.";
  EXPECT_EQ(pc_.Row(12, 1, static_cast<int>(line.size())), line) << pc_.ScreenDump();
  EXPECT_EQ(pc_.console().At(1, 12).fg, 14);
  EXPECT_EQ(pc_.Row(7, 5, 9), "         ");  // the window was cleared
  EXPECT_EQ(pc_.speaker().Beeps(), 1);
  EXPECT_EQ(pc_.keys().Remaining(), 1u);
}

TEST_F(ViewGraphTest, ConsumesAnExtendedKeyWhole) {
  // F1 reaches a DOS program as two codes, so a wait that took one would leave the scan code to be
  // read before the a.
  pc_.keys().F1().Type("a");
  ViewGraph(pc_.pc(), Input({"-10", "-5", "1", "-20"}));
  EXPECT_EQ(pc_.keys().Remaining(), 1u);
  EXPECT_EQ(pc_.keys().ReadKey(), 'a');
}

TEST_F(ViewGraphTest, DrawsAValidRequestWithoutAMessage) {
  pc_.keys().Type("ab");
  ViewGraph(pc_.pc(), Input({"10", "100", "1", "0"}, 2, {"1", "2", "0.5", "0"}));
  EXPECT_EQ(pc_.speaker().Beeps(), 0);
  // Refusals about a single curve contain the second text, and those about the amounts contain the
  // first.
  EXPECT_EQ(pc_.ScreenDump().find("no graph"), std::string::npos);
  EXPECT_EQ(pc_.ScreenDump().find("Curve "), std::string::npos);
}

}  // namespace
}  // namespace dorvak
