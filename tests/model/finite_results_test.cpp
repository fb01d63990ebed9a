/*
 * Checks that AllFinite rejects infinities and NaN in the request as well as in the computed
 * results. Both tests start from results that ComputeResults made for two ordinary curves and then
 * overwrite single numbers. The second curve counts only while CurveCount includes it.
 */
#include "model/finite_results.h"

#include <gtest/gtest.h>

#include <functional>  // for function
#include <limits>      // for numeric_limits

#include "model/lognormal_fit.h"

namespace dorvak {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

GraphSpec TwoCurves() {
  GraphSpec spec;
  spec.CurveCount = 2;
  spec.Curves[0] = {.F95 = 12, .F05 = 250, .MP = 1, .Shift = 0};
  spec.Curves[1] = {.F95 = 20, .F05 = 400, .MP = 0.5, .Shift = 2};
  return spec;
}

TEST(AllFinite, FindsANonFiniteNumberWhereverAPageWouldShowIt) {
  using Poison = std::function<void(GraphSpec&, GraphResults&, double)>;
  // Each entry overwrites one number and leaves the rest finite, so a field that AllFinite
  // overlooks shows up under its own index in the failure message.
  const Poison poisons[] = {
      [](GraphSpec& s, GraphResults&, double v) { s.Curves[0].Shift = v; },
      [](GraphSpec& s, GraphResults&, double v) { s.Curves[1].F05 = v; },
      [](GraphSpec&, GraphResults& r, double v) { r.Curve[0].Mu = v; },
      [](GraphSpec&, GraphResults& r, double v) { r.Curve[1].UncondSD = v; },
      [](GraphSpec&, GraphResults& r, double v) { r.Curve[0].CondMode = v; },
      [](GraphSpec&, GraphResults& r, double v) { r.Curve[0].CondF[6] = v; },
      [](GraphSpec&, GraphResults& r, double v) { r.Curve[1].UncondF[0] = v; },
      [](GraphSpec&, GraphResults& r, double v) { r.Curve[0].CurveX[69] = v; },
      [](GraphSpec&, GraphResults& r, double v) { r.Curve[1].CurveProb[0] = v; },
  };
  const GraphSpec spec = TwoCurves();
  const GraphResults results = ComputeResults(spec);
  // The untouched pair must pass first; otherwise the rejections below could have a cause other
  // than the poison.
  EXPECT_TRUE(AllFinite(spec, results));
  for (const double bad : {kInf, -kInf, kNaN}) {
    for (std::size_t i = 0; i < std::size(poisons); ++i) {
      // Fresh copies keep an earlier poison from hiding a later one that goes unnoticed.
      GraphSpec s = spec;
      GraphResults r = results;
      poisons[i](s, r, bad);
      EXPECT_FALSE(AllFinite(s, r)) << "poison " << i << ", value " << bad;
    }
  }
}

TEST(AllFinite, LooksAtTheSecondCurveOnlyWhenItIsShown) {
  GraphSpec spec = TwoCurves();
  GraphResults results = ComputeResults(spec);
  results.Curve[1].CurveX[3] = -kInf;
  // The count is lowered after the computation, so the second curve holds real results plus one
  // infinity, and only CurveCount keeps it out of the check.
  spec.CurveCount = 1;
  EXPECT_TRUE(AllFinite(spec, results));
}

}  // namespace
}  // namespace dorvak
