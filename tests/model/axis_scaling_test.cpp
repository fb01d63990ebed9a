/*
 * Checks how a graph's amounts become a readable axis, from the typed texts to the tick marks.
 * BuildSpecFromInput turns texts into numbers, ScaleMagnitude brings the largest F05 into the
 * range above 0.1 and up to 1000 while prefixing the axis title, and ChooseTicks derives the tick
 * count, step and axis end from the last X of the curves in use. NiceStep, which rounds a raw step
 * to a convenient one, is tested by itself. Throughout, CurveCount decides whether the second
 * curve has a say.
 */
#include <gtest/gtest.h>

#include <cmath>   // for isfinite
#include <limits>  // for numeric_limits
#include <string>  // for string

#include "model/axis_scaling.h"
#include "model/graph_input.h"
#include "model/graph_spec.h"

namespace dorvak {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The parameters put shift before mp, while CurveSpec holds MP before Shift; the initializer below
// swaps them.
GraphSpec OneCurve(double f95, double f05, double shift = 0, double mp = 1) {
  GraphSpec spec;
  spec.Xlabel = "Oil in barrels";
  spec.CurveCount = 1;
  spec.Curves[0] = {f95, f05, mp, shift};
  return spec;
}

// x divided (k > 0) or multiplied (k < 0) by 1000 |k| times in a row.
double MovedBy(double x, int k) {
  // The factor is applied step by step, not as one power of 1000, because each step rounds and the
  // tests compare with exact equality. For k = 2, 5e6 goes to 5000 and then to 5.
  for (; k > 0; --k) x /= 1000;
  for (; k < 0; ++k) x *= 1000;
  return x;
}

TEST(ScaleMagnitude, ScalesByPowersOfThousandAndNamesTheMagnitude) {
  struct Case {
    double f05;
    int passes;  // divisions by 1000; negative for multiplications
    const char* xlabel;
  };
  // The limits are uneven: 1000 stays as it is and 1000.5 is divided, while 0.1 is still
  // multiplied, giving 100, and 0.1000001 is left alone. Several passes add up in the title: 3e-20
  // needs seven multiplications to reach 30, hence 10^-21.
  const Case cases[] = {
      {1000, 0, "Oil in barrels"},
      {500, 0, "Oil in barrels"},
      {0.1000001, 0, "Oil in barrels"},
      {1000.5, 1, "THOUSAND Oil in barrels"},
      {5e6, 2, "MILLION Oil in barrels"},
      {5e9, 3, "BILLION Oil in barrels"},
      {2.5e13, 4, "TRILLION Oil in barrels"},
      {2.5e16, 5, "10^15 Oil in barrels"},
      {0.1, -1, "10^-3 Oil in barrels"},
      {0.00005, -2, "10^-6 Oil in barrels"},
      {3e-20, -7, "10^-21 Oil in barrels"},
  };
  for (const auto& c : cases) {
    // F95 and Shift are fractions of F05, so each must move by the same number of passes; MP is
    // not an amount and must keep its 0.7.
    GraphSpec spec = OneCurve(c.f05 / 4, c.f05, c.f05 / 8, 0.7);
    ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled) << c.f05;
    EXPECT_EQ(spec.Xlabel, c.xlabel) << c.f05;
    const CurveSpec& curve = spec.Curves[0];
    EXPECT_EQ(curve.F95, MovedBy(c.f05 / 4, c.passes)) << c.f05;
    EXPECT_EQ(curve.F05, MovedBy(c.f05, c.passes)) << c.f05;
    EXPECT_EQ(curve.Shift, MovedBy(c.f05 / 8, c.passes)) << c.f05;
    EXPECT_EQ(curve.MP, 0.7) << c.f05;
    EXPECT_GT(curve.F05, 0.1);
    EXPECT_LE(curve.F05, 1000);
  }
}

TEST(ScaleMagnitude, TheLargerF05OfTwoCurvesScalesBoth) {
  GraphSpec spec = OneCurve(1, 10);
  spec.CurveCount = 2;
  spec.Curves[1] = {2e6, 3e6, 0.5, 1e6};
  ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
  EXPECT_EQ(spec.Xlabel, "MILLION Oil in barrels");
  EXPECT_EQ(spec.Curves[0].F05, MovedBy(10, 2));
  EXPECT_EQ(spec.Curves[1].F05, MovedBy(3e6, 2));
  EXPECT_EQ(spec.Curves[1].Shift, MovedBy(1e6, 2));

  // With one curve, the second record neither decides nor is scaled.
  spec = OneCurve(1, 10);
  // This F05 of 3e6 would force two divisions if it were counted, so an unchanged title proves
  // that it was ignored.
  spec.Curves[1] = {2e6, 3e6, 0.5, 1e6};
  ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
  EXPECT_EQ(spec.Xlabel, "Oil in barrels");
  EXPECT_EQ(spec.Curves[1].F05, 3e6);
}

TEST(ScaleMagnitude, PutsTheWordBeforeAnyTitleWithinEightyCharacters) {
  GraphSpec spec = OneCurve(1e12, 2.5e13);
  spec.Xlabel = "";
  ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
  EXPECT_EQ(spec.Xlabel, "TRILLION ");

  spec = OneCurve(1e12, 2.5e13);
  spec.Xlabel = std::string(60, 'x');
  ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
  EXPECT_EQ(spec.Xlabel, "TRILLION " + std::string(60, 'x'));

  spec = OneCurve(1e12, 2.5e13);
  spec.Xlabel = std::string(80, 'x');
  ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
  // "TRILLION " takes nine of the 80 characters, so 71 of the title's 80 remain and its end is cut
  // off.
  EXPECT_EQ(spec.Xlabel, "TRILLION " + std::string(71, 'x'));
}

TEST(ScaleMagnitude, LeavesARequestWithoutPositiveF05Unchanged) {
  for (double f05 : {0.0, -5.0, -1e30, kNaN, kInf}) {
    GraphSpec spec = OneCurve(-10, f05, -20);
    const GraphSpec before = spec;
    EXPECT_EQ(ScaleMagnitude(spec), ScaleOutcome::kNoPositiveAmount) << f05;
    // NaN is unequal to itself, so a spec holding one would not compare equal even when untouched;
    // the comparison is skipped for it.
    if (f05 == f05) {
      EXPECT_EQ(spec, before) << f05;
    }
  }
  // The larger of two decides, so one positive F05 is enough.
  GraphSpec spec = OneCurve(-10, -5, -20);
  spec.CurveCount = 2;
  spec.Curves[1] = {1, 5000, 1, 0};
  EXPECT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
  // The second curve's 5000 needs one division, and the first curve's negative F05 goes along with
  // it: -5 / 1000 = -0.005.
  EXPECT_EQ(spec.Curves[0].F05, -0.005);
}

TEST(ScaleMagnitude, RefusesAmountsItWouldScaleBeyondTheReals) {
  // A tiny largest F05 beside a shift of -1E10: the multiplications would
  // carry the shift past the largest real. Nothing is changed.
  GraphSpec spec = OneCurve(5e-301, 1e-300, -1e10);
  spec.CurveCount = 2;
  spec.Curves[1] = {1e-300, 2e-300, 1, 0};
  const GraphSpec before = spec;
  // The largest F05, 2e-300, first exceeds 0.1 after 100 multiplications, and these would take the
  // shift of -1e10 to -1e310, beyond the range of a double.
  EXPECT_EQ(ScaleMagnitude(spec), ScaleOutcome::kOutOfRange);
  EXPECT_EQ(spec, before);

  // Just inside the range, every amount is scaled and stays finite.
  spec = OneCurve(1e-268, 2e-268, -1.7e38);
  ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);
  EXPECT_EQ(spec.Xlabel, "10^-267 Oil in barrels");
  // After 88 multiplications 2e-268 is only 2e-4; the 89th makes it 0.2 and ends the scaling. The
  // shift then stands near -1.7e305, still within range.
  EXPECT_EQ(spec.Curves[0].Shift, MovedBy(-1.7e38, -89));
  EXPECT_TRUE(std::isfinite(spec.Curves[0].Shift));
}

TEST(NiceStep, MapsTheMantissaAndScalesBack) {
  struct Case {
    double x, step, widening;
  };
  // The mantissa picks a step of 1, 2, 2.5, 5 or 10, and the power of ten is put back: 12.5 has
  // mantissa 1.25, which gives 2 and so 20. The step can be smaller than x, as 4 gives 2.5.
  // Widening is 2.5 where the mantissa step is 2, otherwise 2. A double holds 1e22 exactly but not
  // 1e30, which is expected to land on the next step, 2e30.
  const Case cases[] = {
      {12.5, 20, 2.5},  {3.9, 2.5, 2},   {1, 1, 2},      {2, 2, 2.5},     {2.0001, 2.5, 2},
      {4, 2.5, 2},      {4.5, 5, 2},     {5, 5, 2},      {5.0001, 10, 2}, {9.99, 10, 2},
      {31.25, 25, 2},   {2237.5, 2500, 2}, {0.04125, 0.05, 2}, {0.001, 0.001, 2},
      {0.15, 0.2, 2.5}, {1e22, 1e22, 2}, {1e30, 2e30, 2.5},
  };
  for (const auto& c : cases) {
    const NiceStepResult r = NiceStep(c.x);
    EXPECT_DOUBLE_EQ(r.step, c.step) << c.x;
    EXPECT_EQ(r.widening, c.widening) << c.x;
  }
  // Inputs on which the digit loops would never end.
  for (double x : {0.0, -1.0, -1e-300, kInf, -kInf, kNaN}) {
    // A step of 0 is the answer for input that has no usable step.
    EXPECT_EQ(NiceStep(x).step, 0) << x;
  }
  EXPECT_GT(NiceStep(1e-300).step, 0);
  EXPECT_GE(NiceStep(4.9e-324).step, 0);  // ends, even below the normal reals
}

// Sets just the last X of each curve, the value that ChooseTicks takes as the curve's right end.
GraphResults EndingAt(double max_x1, double max_x2 = 0) {
  GraphResults results;
  results.Curve[0].CurveX.back() = max_x1;
  results.Curve[1].CurveX.back() = max_x2;
  return results;
}

TEST(ChooseTicks, PicksStepCountAndAxisMaximum) {
  struct Case {
    double max_x;
    int count;
    double step, axis_max;
  };
  // The first tick is at zero, so the axis ends at (count - 1) * step: for 31.2, eight ticks 5
  // apart end at 35.
  const Case cases[] = {
      {100, 6, 20, 100},       {31.2, 8, 5, 35},    {8, 9, 1, 8},
      {250, 6, 50, 250},       {17.9, 9, 2.5, 20},  {0.33, 8, 0.05, 0.35},
      {1e36, 6, 2e35, 1e36},   {1e-30, 6, 2e-31, 1e-30},
  };
  for (const auto& c : cases) {
    const TickChoice t = ChooseTicks(OneCurve(1, 2), EndingAt(c.max_x));
    ASSERT_TRUE(t.ok) << c.max_x;
    EXPECT_EQ(t.TickCount, c.count) << c.max_x;
    EXPECT_DOUBLE_EQ(t.TickStep, c.step) << c.max_x;
    EXPECT_DOUBLE_EQ(t.AxisMax, c.axis_max) << c.max_x;
    // The axis must reach the end of the curve; the tiny allowance covers rounding in the product
    // of step and count.
    EXPECT_GE(t.AxisMax, c.max_x * (1 - 1e-15));
  }
}

TEST(ChooseTicks, TheLongerOfTwoCurvesSetsTheAxis) {
  GraphSpec spec = OneCurve(1, 2);
  EXPECT_EQ(ChooseTicks(spec, EndingAt(8, 100)).AxisMax, 8);
  spec.CurveCount = 2;
  EXPECT_EQ(ChooseTicks(spec, EndingAt(8, 100)).AxisMax, 100);
  EXPECT_EQ(ChooseTicks(spec, EndingAt(100, 8)).AxisMax, 100);
  // A first curve that ends below zero does no harm as long as the longer one ends above it.
  EXPECT_TRUE(ChooseTicks(spec, EndingAt(-5, 8)).ok);
}

TEST(ChooseTicks, FailsWithoutAPositiveFiniteRange) {
  for (double max_x : {0.0, -3.0, -1e36, kInf, kNaN}) {
    const TickChoice t = ChooseTicks(OneCurve(1, 2), EndingAt(max_x));
    EXPECT_FALSE(t.ok) << max_x;
  }
  GraphSpec two = OneCurve(1, 2);
  two.CurveCount = 2;
  // The larger end is 0 here, which is still not a positive range.
  EXPECT_FALSE(ChooseTicks(two, EndingAt(-1, 0)).ok);
}

TEST(BuildSpecFromInput, ReadsTheTextsAsNumbers) {
  GraphInput input;
  input.MainTitle = "Main";
  input.SubTitle = "Sub";
  input.XAxisTitle = "Barrels";
  input.CurveCount = 1;
  // These texts also cover a leading blank, an exponent and a fraction without a leading zero.
  input.Curves[0] = {"10", " 1E2", ".5", "abc"};
  input.Curves[1] = {"1", "2", "1", "0"};
  GraphSpec spec = BuildSpecFromInput(input);
  EXPECT_EQ(spec.Title, "Main");
  EXPECT_EQ(spec.Subtitle, "Sub");
  EXPECT_EQ(spec.Xlabel, "Barrels");
  EXPECT_EQ(spec.CurveCount, 1);
  EXPECT_EQ(spec.Curves[0], (CurveSpec{10, 100, 0.5, 0}));  // not a number: 0
  EXPECT_EQ(spec.Curves[1], CurveSpec{});                   // not converted

  input.CurveCount = 2;
  spec = BuildSpecFromInput(input);
  EXPECT_EQ(spec.Curves[1], (CurveSpec{1, 2, 1, 0}));
}

}  // namespace
}  // namespace dorvak
