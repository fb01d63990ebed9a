/*
 * Checks the lognormal curve fit against values worked out a second way: a hand example, long
 * double formulas and a plain table scan. Fit fills one CurveResult from F95, F05, MP and shift;
 * TableFractile supplies the expected unconditional fractiles, and AllFinite catches inf and NaN.
 * The later tests hand whole requests to ComputeResults, and the random one also runs the scaling
 * before it and the tick choice after it.
 */
#include <gtest/gtest.h>

#include <cmath>   // for erfc, exp, log, sqrt, isfinite, round
#include <random>  // for mt19937_64, uniform_real_distribution
#include <string>  // for string
#include <vector>  // for vector

#include "model/axis_scaling.h"
#include "model/graph_spec.h"
#include "model/lognormal_fit.h"

namespace dorvak {
namespace {

constexpr double kRelative = 1e-12;  // tolerance against long double formulas

CurveResult Fit(double f95, double f05, double mp = 1, double shift = 0) {
  CurveResult result;
  FitCurve({f95, f05, mp, shift}, result);
  return result;
}

// The unconditional fractile as the table interpolation defines it, with the
// bracket found by a plain scan instead of bisection.
double TableFractile(double q, double mu, double sigma) {
  // q must be below 1, the first entry, and no less than the last entry, or the scan runs off the
  // table. Strict on one side only, the condition skips pairs of equal entries, so the division
  // below never has a zero divisor. With q = 0.5 it stops at lo = 39, between 0.5398 and 0.5, and
  // the result is point 40, the median. The shift is left for the caller to add.
  int lo = 1;
  while (!(NormalTable[lo - 1] > q && q >= NormalTable[lo])) ++lo;
  const double p1 = PointValue(lo, mu, sigma);
  const double p2 = PointValue(lo + 1, mu, sigma);
  return p2 + (p1 - p2) * (q - NormalTable[lo]) / (NormalTable[lo - 1] - NormalTable[lo]);
}

TEST(NormalTable, HoldsTheStandardNormalProbabilitiesToFourDecimals) {
  const int listed[] = {1, 2, 3, 4, 5, 10, 40, 60, 70};
  const double values[] = {1.0, 0.9999, 0.9999, 0.9998, 0.9998, 0.9987, 0.5, 0.0228, 0.0013};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(NormalTable[listed[i] - 1], values[i]) << listed[i];
  // Entry k holds the probability below z = 3.9 - 0.1 * (k - 1), which by symmetry is also the
  // chance of exceeding -z, so curve points taken at rising z can use it unchanged. Entry 60 is z
  // = -2.0 and 0.0228.
  for (int k = 1; k <= kCurvePoints; ++k) {
    const double z = 3.9 - 0.1 * (k - 1);
    const double cdf = 0.5 * std::erfc(-z / std::sqrt(2.0));
    EXPECT_EQ(NormalTable[k - 1], std::round(cdf * 1e4) / 1e4) << k;
    if (k > 1) {
      // Rounding to four decimals makes some neighbours equal, as 0.9999 at entries 2 and 3, so a
      // strict comparison would fail.
      EXPECT_LE(NormalTable[k - 1], NormalTable[k - 2]) << k;
    }
  }
  EXPECT_EQ(FractileProbs, (std::array<double, 7>{0.95, 0.90, 0.75, 0.50, 0.25, 0.10, 0.05}));
}

TEST(FitCurve, ReproducesTheWorkedExample) {
  const CurveResult r = Fit(10, 100);
  EXPECT_EQ(r.ReducedF95, 10);
  EXPECT_EQ(r.ReducedF05, 100);
  // F95 and F05 lie 1.645 standard deviations either side of the median, 3.29 apart: ln(100 / 10)
  // / 3.29 = 0.69987.
  EXPECT_NEAR(r.Sigma, std::log(10.0) / 3.29, 1e-15);
  EXPECT_NEAR(r.Sigma, 0.700, 0.0005);
  EXPECT_NEAR(r.Mu, std::log(1000.0) / 2, 1e-15);
  EXPECT_NEAR(r.Mu, 3.45, 0.005);
  EXPECT_NEAR(r.CondMedian, 31.6, 0.05);
  EXPECT_NEAR(r.CondMean, 40.4, 0.05);
  EXPECT_NEAR(r.CondSD, 32.1, 0.05);
  EXPECT_NEAR(r.CondMode, 19.4, 0.05);
  EXPECT_NEAR(r.CondF[0], 10, 1e-12);
  EXPECT_NEAR(r.CondF[6], 100, 1e-12);
  EXPECT_EQ(r.CondF[3], r.CondMedian);
  // MP = 1: the unconditional estimates are the conditional ones.
  EXPECT_EQ(r.UncondF, r.CondF);
  EXPECT_EQ(r.UncondMean, r.CondMean);
  EXPECT_EQ(r.UncondSD, r.CondSD);
  EXPECT_EQ(r.UncondMedian, r.CondF[3]);
  EXPECT_EQ(r.UncondMode, r.CondMode);
}

TEST(FitCurve, CutsTheCurveAndPlacesUnconditionalFractilesByMarginalProbability) {
  constexpr double kShift = 2;
  // Each fractile is chosen by its probability over MP: above 1 it is 0, at exactly 1 the shift,
  // below 1 a table interpolation, and with MP 1 the conditional value. At MP 0.5 the 0.95
  // fractile gives 1.9, the 0.50 one gives 1 and the 0.25 one 0.5.
  enum Kind { kZero, kShift_, kTable, kCond };
  struct Case {
    double mp;
    int last_point;  // last distinct point; every later one repeats it
    Kind kinds[7];
  };
  // At MP 0.5 point 65 has probability 0.5 * 0.0062 = 0.0031 and point 66 would have 0.00235, so
  // the curve stops at 65. At MP 0.001 even point 1 has only 0.001, yet ten points stay.
  const Case cases[] = {
      {1, 68, {kCond, kCond, kCond, kCond, kCond, kCond, kCond}},
      {0.5, 65, {kZero, kZero, kZero, kShift_, kTable, kTable, kTable}},
      {0.1, 59, {kZero, kZero, kZero, kZero, kZero, kShift_, kTable}},
      {0.04, 55, {kZero, kZero, kZero, kZero, kZero, kZero, kZero}},
      {0.001, 10, {kZero, kZero, kZero, kZero, kZero, kZero, kZero}},
      {0.8, 67, {kZero, kZero, kTable, kTable, kTable, kTable, kTable}},
  };
  for (const auto& c : cases) {
    const CurveResult r = Fit(10, 100, c.mp, kShift);
    for (int k = 1; k <= kCurvePoints; ++k) {
      const int source = k <= c.last_point ? k : c.last_point;
      const double z = (source - 1) / 10.0 - 3.9;
      EXPECT_EQ(r.CurveX[k - 1], std::exp(r.Mu + r.Sigma * z) + kShift) << c.mp << " " << k;
      EXPECT_EQ(r.CurveProb[k - 1], c.mp * NormalTable[source - 1]) << c.mp << " " << k;
    }
    for (int j = 0; j < 7; ++j) {
      double expected = 0;
      switch (c.kinds[j]) {
        case kZero: expected = 0; break;
        case kShift_: expected = kShift; break;
        case kCond: expected = r.CondF[j]; break;
        case kTable:
          expected = TableFractile(FractileProbs[j] / c.mp, r.Mu, r.Sigma) + kShift;
          break;
      }
      EXPECT_EQ(r.UncondF[j], expected) << c.mp << " fractile " << j;
    }
    EXPECT_EQ(r.UncondMedian, r.UncondF[3]) << c.mp;
    EXPECT_EQ(r.UncondMean, c.mp * r.CondMean) << c.mp;
    // This is the spread of a quantity that is 0 with chance 1 - MP, from MP * (SD^2 + mean^2) -
    // (MP * mean)^2. Mean 40.4, SD 32.1 and MP 0.5 give about 30.4.
    EXPECT_DOUBLE_EQ(r.UncondSD, std::sqrt(c.mp * (r.CondSD * r.CondSD +
                                                   (1 - c.mp) * r.CondMean * r.CondMean)))
        << c.mp;
    EXPECT_EQ(r.UncondMode, r.CondMode) << c.mp;
  }
  // An exceedance of exactly 0.5 falls on the table's median point.
  EXPECT_NEAR(Fit(10, 100, 0.1, kShift).UncondF[6], Fit(10, 100, 1, kShift).CondMedian, 1e-12);
}

TEST(FitCurve, AgreesWithTheShiftedLognormalOverManyMagnitudes) {
  struct Case {
    double f95, f05, shift;
    double relative;  // looser where ln F05 - ln F95 cancels digits
  };
  const Case cases[] = {
      {10, 100, 0, kRelative},          {1e-6, 2e-6, 0, kRelative},
      {1e-6, 1e6, 0, kRelative},        {3e12, 4e15, 1e12, kRelative},
      {1e30, 1.5e30, -1e29, kRelative}, {0.2, 999, 0.1, kRelative},
      {5, 6, 4.999, kRelative},         {1e-20, 1e-10, -1e-21, kRelative},
      {7, 7.0000001, 0, 1e-7},          {1e20, 1e26, 0, kRelative},
      {-50, -10, -100, kRelative},
  };
  const long double z[7] = {-1.645L, -1.2817L, -0.6745L, 0, 0.6745L, 1.2817L, 1.645L};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f95);
    auto expect_near = [&](double actual, long double expected, const char* what) {
      const double e = static_cast<double>(expected);
      EXPECT_NEAR(actual, e, c.relative * std::fabs(e)) << what;
    };
    const CurveResult r = Fit(c.f95, c.f05, 1, c.shift);
    const long double r95 = static_cast<long double>(c.f95) - c.shift;
    const long double r05 = static_cast<long double>(c.f05) - c.shift;
    const long double sigma = (std::log(r05) - std::log(r95)) / 3.29L;
    const long double mu = (std::log(r05) + std::log(r95)) / 2;
    ASSERT_LE(mu + sigma * sigma / 2, 80);  // no stand-ins in this table
    EXPECT_NEAR(r.Mu, static_cast<double>(mu), 1e-12);
    expect_near(r.Sigma, sigma, "Sigma");
    const long double mean = std::exp(mu + sigma * sigma / 2);
    expect_near(r.CondMean, mean + c.shift, "mean");
    // For the row of 7 and 7.0000001 sigma^2 is about 1.9e-17, where exp(x) - 1 would lose nearly
    // all its digits.
    expect_near(r.CondSD, mean * std::sqrt(std::expm1(sigma * sigma)), "SD");
    expect_near(r.CondMedian, std::exp(mu) + c.shift, "median");
    expect_near(r.CondMode, std::exp(mu - sigma * sigma) + c.shift, "mode");
    for (int j = 0; j < 7; ++j) expect_near(r.CondF[j], std::exp(mu + z[j] * sigma) + c.shift, "F");
    expect_near(r.CondF[0], c.f95, "F95 again");
    expect_near(r.CondF[6], c.f05, "F05 again");
  }
}

bool AllFinite(const CurveResult& r) {
  const double scalars[] = {r.ReducedF95, r.ReducedF05, r.Mu,         r.Sigma,
                            r.CondMean,   r.CondSD,     r.CondMedian, r.CondMode,
                            r.UncondMean, r.UncondSD,   r.UncondMedian, r.UncondMode};
  for (double v : scalars) if (!std::isfinite(v)) return false;
  for (double v : r.CondF) if (!std::isfinite(v)) return false;
  for (double v : r.UncondF) if (!std::isfinite(v)) return false;
  for (double v : r.CurveX) if (!std::isfinite(v)) return false;
  for (double v : r.CurveProb) if (!std::isfinite(v)) return false;
  return true;
}

TEST(FitCurve, ReplacesResultsTooLargeToComputeByStandIns) {
  // A tiny reduced F95 against a large F05: a very wide curve.
  CurveResult wide = Fit(1e-30, 1, 0.5);
  // Sigma is ln(1e30) / 3.29 = 21.0 and Mu is -34.5, so Sigma^2 is about 441: the mode's exponent
  // is -475 and the mean's 186.
  EXPECT_EQ(wide.CondMode, 0);      // Mu - Sigma^2 < -80: the shift
  EXPECT_EQ(wide.CondSD, 1e18);     // Sigma^2 > 80
  EXPECT_EQ(wide.CondMean, 1e34);   // Sigma^2 / 2 + Mu > 80
  EXPECT_EQ(wide.UncondSD, 1e18);
  EXPECT_EQ(wide.UncondMean, 0.5e34);
  EXPECT_EQ(Fit(1.1e-30, 1, 1, 1e-31).CondMode, 1e-31);
  EXPECT_EQ(Fit(1e36, 1e37).CondMedian, 1e36);           // Mu > 80
  EXPECT_EQ(Fit(1e-40, 1e-36, 1, -1e-50).CondMedian, -1e-50);  // Mu < -80

  // Far wider still, as when a curve sixty powers of ten below the other
  // shares its magnitude: the largest points are held at 1e36.
  const CurveResult widest = Fit(1e-60, 1e30, 1);
  EXPECT_TRUE(AllFinite(widest));
  // Sigma is 63 and Mu is -34.5, so point 68 at z = 2.8 would be exp(141.8), above 1e61. F05, at
  // exp(69.1) = 1e30, stays under the limit and is compared with the plain formula below.
  EXPECT_EQ(widest.CurveX[67], 1e36);
  EXPECT_LT(widest.CurveX[0], 1e-100);
  EXPECT_EQ(widest.CondF[6], std::exp(widest.Mu + 1.645 * widest.Sigma));
}

TEST(FitCurve, StaysFiniteOnInputsOutsideTheCallersGuarantees) {
  const CurveSpec inputs[] = {
      {5, 10, 1, 5},            // reduced F95 of 0
      {4.9e-324, 1, 1, 0},      // reduced F95 below the normal reals
      {1e-300, 1e300, 0.3, 0},  // the whole range of the reals
      {10, 5, 0.5, 0},          // fractiles reversed
      {10, 100, 0, 0},          // no marginal probability
      {10, 100, -1, 0},
      {10, 100, 7, 0},
      {-1e300, -1e299, 0.5, -1.1e300},
      {1e300, 1.5e300, 1, -1e300},
  };
  for (const auto& in : inputs) {
    CurveResult r;
    FitCurve(in, r);
    // Only finiteness is claimed for such inputs, not any value; the log of 0 in the first row or
    // a division by an MP of 0 could otherwise spread through the result.
    EXPECT_TRUE(AllFinite(r)) << in.F95 << " " << in.F05 << " " << in.MP << " " << in.Shift;
  }
}

TEST(ComputeResults, FitsEachCurveOfTheRequestAndZeroesTheRest) {
  GraphSpec spec;
  spec.CurveCount = 1;
  spec.Curves[0] = {10, 100, 0.5, 1};
  // Curve 2 is valid but outside the count, so its zeros come from CurveCount and not from bad
  // input.
  spec.Curves[1] = {1, 2, 1, 0};
  GraphResults one = ComputeResults(spec);
  const CurveResult expected = Fit(10, 100, 0.5, 1);
  EXPECT_EQ(one.Curve[0].CurveX, expected.CurveX);
  EXPECT_EQ(one.Curve[0].UncondF, expected.UncondF);
  const CurveResult& second = one.Curve[1];
  EXPECT_EQ(second.Mu, 0);
  EXPECT_EQ(second.Sigma, 0);
  EXPECT_EQ(second.CondMean, 0);
  EXPECT_EQ(second.UncondMode, 0);
  EXPECT_EQ(second.CondF, (std::array<double, 7>{}));
  EXPECT_EQ(second.UncondF, (std::array<double, 7>{}));

  spec.CurveCount = 2;
  GraphResults two = ComputeResults(spec);
  EXPECT_EQ(two.Curve[0].CurveX, expected.CurveX);
  EXPECT_EQ(two.Curve[1].CurveX, Fit(1, 2).CurveX);
  EXPECT_EQ(two.Curve[1].CondSD, Fit(1, 2).CondSD);
}

// Random requests as the callers admit them, amounts from 1e-6 to 1e30,
// scaled and fitted as the view and print commands do.
TEST(ComputeResults, HoldsItsInvariantsOverRandomRequests) {
  std::mt19937_64 random(927);
  std::uniform_real_distribution<double> unit(0, 1);
  auto amount = [&] { return std::pow(10.0, -6 + 36 * unit(random)); };
  auto mp = [&] {
    const double u = unit(random);
    if (u < 0.1) return 1.0;
    // An MP equal to a fractile probability makes their quotient exactly 1, the edge between 0 and
    // the table, which free draws would almost never hit.
    if (u < 0.15) return FractileProbs[static_cast<int>(unit(random) * 7) % 7];
    return 1 - unit(random);  // (0, 1]
  };
  for (int trial = 0; trial < 20000; ++trial) {
    GraphSpec spec;
    spec.CurveCount = trial % 2 + 1;
    for (int k = 0; k < spec.CurveCount; ++k) {
      double a = amount(), b = amount();
      if (a > b) std::swap(a, b);
      if (a == b) b = a * 2;
      const double u = unit(random);
      // A positive shift is a share of F95, so F95 less the shift does not go negative; a negative
      // one may reach -1e30 and swamp both amounts.
      const double shift = u < 0.4 ? 0 : u < 0.8 ? a * unit(random) : -amount();
      spec.Curves[k] = {a, b, mp(), shift};
    }
    ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
    const GraphResults results = ComputeResults(spec);
    for (int k = 0; k < spec.CurveCount; ++k) {
      const CurveResult& r = results.Curve[k];
      const CurveSpec& in = spec.Curves[k];
      ASSERT_TRUE(AllFinite(r)) << trial;
      for (int i = 1; i < kCurvePoints; ++i) {
        ASSERT_LE(r.CurveProb[i], r.CurveProb[i - 1]) << trial;
        ASSERT_GE(r.CurveX[i], r.CurveX[i - 1]) << trial;
      }
      // The table interpolation sits below the conditional fractile unless
      // MP is close to (but not) 1, or a negative shift puts the latter
      // below 0.
      if (in.Shift >= 0 && (in.MP <= 0.86 || in.MP == 1)) {
        for (int j = 0; j < 7; ++j) ASSERT_LE(r.UncondF[j], r.CondF[j]) << trial << " " << j;
      }
    }
    const TickChoice ticks = ChooseTicks(spec, results);
    if (ticks.ok) {
      ASSERT_GE(ticks.TickCount, 2);
      ASSERT_LE(ticks.TickCount, 9);
      // back() is the curve's largest X, since the points were just shown not to decrease; the
      // factor allows for rounding in AxisMax.
      ASSERT_GE(ticks.AxisMax * (1 + 1e-12), results.Curve[0].CurveX.back());
    }
    // A multiple of 16 is even, so such a trial has one curve and Curve[0] is the whole request.
    if (trial % 16 == 0) {
      // Every value the pages and the screen show makes a short number text.
      const CurveResult& r = results.Curve[0];
      std::vector<double> shown = {r.CondMean,   r.CondSD,     r.CondMedian,   r.CondMode,
                                   r.UncondMean, r.UncondSD,   r.UncondMedian, r.UncondMode,
                                   ticks.AxisMax, ticks.TickStep};
      shown.insert(shown.end(), r.CondF.begin(), r.CondF.end());
      shown.insert(shown.end(), r.UncondF.begin(), r.UncondF.end());
      for (double v : shown) {
        const std::string text = FormatValue(v);
        ASSERT_LE(text.size(), 20u) << v;
        ASSERT_EQ(text.find_first_not_of("0123456789.-+E"), std::string::npos) << text;
      }
    }
  }
}

}  // namespace
}  // namespace dorvak
