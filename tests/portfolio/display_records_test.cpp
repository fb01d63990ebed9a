/*
 * Checks the step that turns computed totals into a plot specification and curve results. Each
 * test runs ComputeTotals first, then compares ToDisplayRecords with those totals, so the expected
 * values are derived from the totals themselves.
 */
#include <gtest/gtest.h>

#include <string>  // for string

#include "model/axis_scaling.h"
#include "model/finite_results.h"
#include "portfolio/display_records.h"
#include "tests/portfolio/portfolio_cases.h"

namespace dorvak {
namespace {

using namespace portfolio_cases;

// The third term forms a total of its own on curve 2. Its amounts are in the hundreds, yet it is
// divided by 1000 like curve 1, because both share one axis label.
TEST(ToDisplayRecords, ScalesBothTotalsByOnePowerOfAThousand) {
  Portfolio p;
  p.Terms = {Term(2e4, 3e5, 0.6), Term(1e4, 1e5, 0.5), Term(10, 900, 0.4, 0, kNoPlay, 2)};
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_EQ(out.Totals.size(), 2u);
  const DisplayRecords shown = ToDisplayRecords(out.Totals, "Total of 3 assessments", "", "BARRELS");
  EXPECT_EQ(shown.Outcome, ScaleOutcome::kScaled);
  EXPECT_EQ(shown.ScalePower, 3);
  EXPECT_EQ(shown.ScaleWord, "THOUSAND");
  EXPECT_EQ(shown.Spec.Xlabel, "THOUSAND BARRELS");
  EXPECT_EQ(shown.Spec.CurveCount, 2);
  for (int k = 0; k < 2; ++k) {
    const TotalEstimates& total = out.Totals[k];
    const CurveResult& r = shown.Results.Curve[k];
    // Chances are compared undivided; only amounts carry the scale.
    EXPECT_DOUBLE_EQ(shown.Spec.Curves[k].MP, total.PAny);
    EXPECT_DOUBLE_EQ(r.UncondMean, total.Mean / 1000);
    EXPECT_DOUBLE_EQ(r.CondSD, total.CondSD / 1000);
    EXPECT_DOUBLE_EQ(r.CondF[6], total.CondF[6] / 1000);
    EXPECT_DOUBLE_EQ(r.CurveX[20], total.CurveX[20] / 1000);
    EXPECT_EQ(r.CurveProb, total.CurveProb);
  }
  EXPECT_TRUE(AllFinite(shown.Spec, shown.Results));
  EXPECT_TRUE(ChooseTicks(shown.Spec, shown.Results).ok);
}

TEST(ToDisplayRecords, LeavesAmountsInRangeUnscaled) {
  const TotalsOutcome out = ComputeTotals(TwoProspects(), {});
  const DisplayRecords shown = ToDisplayRecords(out.Totals, "T", "S", "TONNES");
  EXPECT_EQ(shown.ScalePower, 0);
  EXPECT_EQ(shown.ScaleWord, "");
  EXPECT_EQ(shown.Spec.Xlabel, "TONNES");
  EXPECT_EQ(shown.Spec.CurveCount, 1);
  // Exact equality holds because power 0 leaves the fractiles untouched.
  EXPECT_EQ(shown.Results.Curve[0].UncondF, out.Totals[0].UncondF);
}

}  // namespace
}  // namespace dorvak
