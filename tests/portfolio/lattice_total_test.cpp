#include <gtest/gtest.h>

#include <algorithm>  // for max
#include <cmath>      // for ceil, fabs
#include <string>     // for string

#include "model/lognormal_fit.h"
#include "portfolio/totals.h"
#include "tests/portfolio/portfolio_cases.h"

namespace dorvak {
namespace {

using namespace portfolio_cases;

constexpr double kRelative = 1e-4;      // fractiles and curve points
constexpr double kNearZeroOfSD = 1e-5;  // absolute, as a share of the SD

TotalEstimates LatticeTotal(const Portfolio& p, int curve = 1) {
  const TotalsOutcome out = ComputeTotals(p, {});
  EXPECT_FALSE(out.Problem);
  for (const TotalEstimates& t : out.Totals)
    if (t.Curve == curve) return t;
  ADD_FAILURE() << "no total " << curve;
  return {};
}

class AgainstFineReference : public testing::TestWithParam<Case> {};

TEST_P(AgainstFineReference, FractilesAndCurveAgree) {
  const Portfolio& p = GetParam().portfolio;
  const TotalEstimates total = LatticeTotal(p);
  double highest = total.CondF.back();
  for (const double x : total.CurveX) highest = std::max(highest, x);
  const double cells = static_cast<double>(std::int64_t{1} << 21);
  // The reference rounds to the nearest cell, an error of its own that falls
  // as the square of its step: it must not grow with the engine's step.
  const double h = std::max(std::min(total.Step / 4, highest / 65536), 1.3 * highest / cells);
  const FineReference reference(p, 1, h, static_cast<long>(std::ceil(1.3 * highest / h)));
  EXPECT_NEAR(total.PAny, reference.PAny(), 1e-12);
  EXPECT_LE(total.EstimatedError, kTargetRelativeError);
  auto expect_close = [&](double got, double p_exceeded, const std::string& what) {
    const double want = reference.Quantile(p_exceeded);
    if (want == 0) {
      EXPECT_EQ(got, 0) << what;
    } else {
      EXPECT_NEAR(got, want, std::max(kRelative * want, kNearZeroOfSD * total.SD)) << what;
    }
  };
  for (int j = 0; j < kFractiles; ++j) {
    expect_close(total.UncondF[j], FractileProbs[j], "F" + std::to_string(j));
    expect_close(total.CondF[j], FractileProbs[j] * total.PAny, "conditional F" + std::to_string(j));
  }
  for (int k = 0; k < kCurvePoints; ++k)
    expect_close(total.CurveX[k], total.CurveProb[k], "curve point " + std::to_string(k + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Totals, AgainstFineReference,
    testing::Values(Case{"TwoProspects", TwoProspects()}, Case{"TenWithAPlay", TenWithAPlay()},
                    Case{"TenInTwoPlaysGivenPlay", TenInTwoPlaysGivenPlay()},
                    Case{"VeryUnequalSizes", VeryUnequalSizes()}, Case{"TinyChances", TinyChances()},
                    Case{"LongTailBesideSmallOnes", LongTailBesideSmallOnes()},
                    Case{"Thousand", Thousand()}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

TEST(LatticeTotal, APlayOfChanceOneIsTheSameFilesUnplayed) {
  Portfolio played = TenWithAPlay();
  played.Plays = portfolio_cases::Plays({1.0});
  Portfolio unplayed = played;
  for (RiskedTerm& t : unplayed.Terms) t.Play = kNoPlay;
  const TotalEstimates a = LatticeTotal(played);
  const TotalEstimates b = LatticeTotal(unplayed);
  EXPECT_DOUBLE_EQ(a.Mean, b.Mean);
  EXPECT_DOUBLE_EQ(a.SD, b.SD);
  EXPECT_DOUBLE_EQ(a.PAny, b.PAny);
  for (int j = 0; j < kFractiles; ++j) EXPECT_NEAR(a.UncondF[j], b.UncondF[j], 1e-6 * b.UncondF[j]);
  for (int k = 0; k < kCurvePoints; ++k) EXPECT_NEAR(a.CurveX[k], b.CurveX[k], 1e-6 * b.CurveX[k]);
}

TEST(LatticeTotal, OneFileWithCertainSuccessIsThatFile) {
  const CurveSpec file{12, 340, 1, 3};
  CurveResult own;
  FitCurve(file, own);
  const TotalEstimates total = LatticeTotal({{TermFromCurve(file)}, {}, MpReading::kMarginal});
  EXPECT_NEAR(total.Mean, own.CondMean, 1e-12 * own.CondMean);
  EXPECT_NEAR(total.SD, own.CondSD, 1e-12 * own.CondSD);
  EXPECT_EQ(total.PAny, 1);
  // The file's table rounds its normal quantiles: a few tenths of a percent.
  for (int j = 0; j < kFractiles; ++j) EXPECT_NEAR(total.UncondF[j], own.UncondF[j], 3e-3 * own.UncondF[j]);
  ASSERT_TRUE(total.Mode);
  EXPECT_NEAR(*total.Mode, own.CondMode, 1e-2 * own.CondMode);
}

TEST(LatticeTotal, CurveTwoIsItsOwnTotal) {
  Portfolio p = TwoProspects();
  p.Terms.push_back(Term(1000, 5000, 0.5, 0, kNoPlay, 2));
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_EQ(out.Totals.size(), 2u);
  EXPECT_EQ(out.Totals[0].Prospects, 2);
  EXPECT_EQ(out.Totals[1].Prospects, 1);
  EXPECT_EQ(out.Totals[1].PAny, 0.5);
  // Only the curve-2 file: its own conditional fractiles, none of curve 1's.
  EXPECT_NEAR(out.Totals[1].CondF[0], 1000, 3);
  EXPECT_NEAR(out.Totals[0].Mean, LatticeTotal(TwoProspects()).Mean, 1e-12);
}

TEST(LatticeTotal, CurveIsLaidOutAsAFilesCurve) {
  const TotalEstimates total =
      LatticeTotal({{Term(10, 100, 0.001), Term(20, 300, 0.0005, 5)}, {}, MpReading::kMarginal});
  // Chance 0.0015 in all: the first ten points are kept, the rest repeat the tenth.
  for (int k = 1; k < kCurvePoints; ++k) EXPECT_LE(total.CurveProb[k], total.CurveProb[k - 1]);
  EXPECT_GT(total.CurveX[9], total.CurveX[8]);
  for (int k = 10; k < kCurvePoints; ++k) {
    EXPECT_EQ(total.CurveX[k], total.CurveX[9]);
    EXPECT_EQ(total.CurveProb[k], total.CurveProb[9]);
  }
  for (int j = 0; j < kFractiles; ++j) EXPECT_EQ(total.UncondF[j], 0);
}

}  // namespace
}  // namespace dorvak
