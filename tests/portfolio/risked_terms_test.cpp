/*
 * Checks that a term built from a file's F95, F05, MP and shift agrees with the model's own fit,
 * that a faulty portfolio is refused with the right error and position, and that MP converts
 * between its two readings. The refusals form a table: small builders make the portfolios, and one
 * parameterized test runs each through both validation and the totals, so the two must report the
 * same problem.
 */
#include <gtest/gtest.h>

#include <cmath>   // for log
#include <string>  // for string
#include <vector>  // for vector

#include "model/axis_scaling.h"
#include "model/lognormal_fit.h"
#include "portfolio/risked_terms.h"
#include "portfolio/totals.h"
#include "tests/portfolio/portfolio_cases.h"

namespace dorvak {
namespace {

using portfolio_cases::Term;

TEST(TermFromCurve, IsTheModelsFitInTheFilesOwnUnits) {
  const CurveSpec file{2e6, 5e7, 0.4, 1e5};
  GraphSpec spec;
  spec.Curves[0] = file;
  // Scaling rewrites spec in place while file keeps the raw units, so the two fits below start
  // from the same curve in different units. The assertion stops the test here, since the factors
  // of 1e6 below hold only if this scaling took place.
  ASSERT_EQ(ScaleMagnitude(spec), ScaleOutcome::kScaled);  // to millions
  CurveResult shown;
  FitCurve(spec.Curves[0], shown);
  const RiskedTerm term = TermFromCurve(file);
  // Multiplying a lognormal size by 1e6 adds log(1e6) to Mu and leaves Sigma alone; the mean,
  // shift included, grows by the full factor.
  EXPECT_NEAR(term.Mu, shown.Mu + std::log(1e6), 1e-12);
  EXPECT_NEAR(term.Sigma, shown.Sigma, 1e-12 * shown.Sigma);
  EXPECT_EQ(term.MP, 0.4);
  EXPECT_EQ(term.Shift, 1e5);
  EXPECT_NEAR(ConditionalMean(term), shown.CondMean * 1e6, 1e-9 * ConditionalMean(term));
}

// The expected problem holds the error, then the term's index, then the play's, counted from 0; -1
// stands for no term where only a play is at fault.
struct Refusal {
  std::string name;
  Portfolio portfolio;
  PortfolioProblem problem;
};

class Refusals : public testing::TestWithParam<Refusal> {};

// ComputeTotals must refuse by itself, with the same problem and no totals, even when the caller
// has not validated first.
TEST_P(Refusals, NameTheFirstProblem) {
  EXPECT_EQ(ValidatePortfolio(GetParam().portfolio), GetParam().problem);
  const TotalsOutcome out = ComputeTotals(GetParam().portfolio, {});
  EXPECT_EQ(out.Problem, GetParam().problem);
  EXPECT_TRUE(out.Totals.empty());
}

Portfolio With(std::vector<RiskedTerm> terms, std::vector<double> chances = {},
               MpReading reading = MpReading::kMarginal) {
  Portfolio p;
  p.Terms = std::move(terms);
  for (const double chance : chances) {
    Play play;
    play.Chance = chance;
    p.Plays.push_back(play);
  }
  p.Reading = reading;
  return p;
}

// Starts from a valid fitted term and overwrites its fields directly, so values that do not come
// from a fit, such as a Sigma of 0, reach the validation.
RiskedTerm Bad(double mp, double sigma, double shift, int curve = 1) {
  RiskedTerm t = Term(10, 100, 0.5);
  t.MP = mp;
  t.Sigma = sigma;
  t.Shift = shift;
  t.Curve = curve;
  return t;
}

// A portfolio whose plays are changed after it is made.
Portfolio WithPlays(std::vector<RiskedTerm> terms, std::vector<Play> plays, double minimum = 0) {
  Portfolio p = With(std::move(terms));
  p.Plays = std::move(plays);
  p.Minimum = minimum;
  return p;
}
// parent is an index into the same list of plays, or kNoPlay for a play at the top.
Play Inner(double chance, int parent, double r) {
  Play play;
  play.Chance = chance;
  play.Parent = parent;
  play.Correlation = r;
  return play;
}

using E = PortfolioError;
INSTANTIATE_TEST_SUITE_P(
    Portfolio, Refusals,
    testing::Values(
        Refusal{"NoTerms", With({}), {E::kNoTerms}},
        Refusal{"PlayChanceZero", With({Term(1, 10, 0.5, 0, 0)}, {0}), {E::kPlayChanceOutOfRange, -1, 0}},
        Refusal{"PlayChanceAboveOne", With({Term(1, 10, 0.5)}, {0.5, 1.01}), {E::kPlayChanceOutOfRange, -1, 1}},
        Refusal{"PlayChanceNaN", With({Term(1, 10, 0.5)}, {NAN}), {E::kPlayChanceOutOfRange, -1, 0}},
        Refusal{"MpAbovePlayChance", With({Term(1, 10, 0.3, 0, 0), Term(1, 10, 0.6, 0, 0)}, {0.5}),
                {E::kMpAbovePlayChance, 1, 0}},
        Refusal{"UnknownPlay", With({Term(1, 10, 0.3, 0, 2)}, {0.5}), {E::kUnknownPlay, 0, 2}},
        Refusal{"PlayOnePastTheEnd", With({Term(1, 10, 0.3, 0, 0), Term(1, 10, 0.3, 0, 1)}, {0.5}),
                {E::kUnknownPlay, 1, 1}},
        Refusal{"ParentOnePastTheEnd", WithPlays({Term(1, 10, 0.3, 0, 0)}, {Inner(0.5, 1, 0)}),
                {E::kBadParent, -1, 0}},
        Refusal{"ParentItself", WithPlays({Term(1, 10, 0.3)}, {Inner(0.5, kNoPlay, 0), Inner(0.5, 1, 0)}),
                {E::kBadParent, -1, 1}},
        Refusal{"CorrelationOne", WithPlays({Term(1, 10, 0.3)}, {Inner(0.5, kNoPlay, 1)}),
                {E::kCorrelationOutOfRange, -1, 0}},
        Refusal{"CorrelationNaN", WithPlays({Term(1, 10, 0.3)}, {Inner(0.5, kNoPlay, NAN)}),
                {E::kCorrelationOutOfRange, -1, 0}},
        Refusal{"CorrelationBelowOuter",
                WithPlays({Term(1, 10, 0.3)}, {Inner(0.5, kNoPlay, 0.5), Inner(0.5, 0, 0.4)}),
                {E::kCorrelationBelowOuter, -1, 1}},
        Refusal{"MinimumBelowZero", WithPlays({Term(1, 10, 0.3)}, {}, -1), {E::kBadMinimum}},
        Refusal{"MinimumInfinite", WithPlays({Term(1, 10, 0.3)}, {}, INFINITY), {E::kBadMinimum}},
        Refusal{"MpAboveTheChainsChance",
                WithPlays({Term(1, 10, 0.3, 0, 1)}, {Inner(0.5, kNoPlay, 0), Inner(0.5, 0, 0)}),
                {E::kMpAbovePlayChance, 0, 1}},
        Refusal{"MpZero", With({Term(1, 10, 0.5), Bad(0, 1, 0)}), {E::kMpOutOfRange, 1}},
        Refusal{"CurveThree", With({Bad(0.5, 1, 0, 3)}), {E::kBadCurve, 0}},
        Refusal{"SigmaZero", With({Bad(0.5, 0, 0)}), {E::kBadLognormal, 0}},
        Refusal{"ShiftBelowZero", With({Bad(0.5, 1, -1)}), {E::kNegativeShift, 0}}),
    [](const testing::TestParamInfo<Refusal>& param) { return param.param.name; });

TEST(ValidatePortfolio, GivenPlayReadingAdmitsAnMpAboveThePlayChance) {
  const Portfolio p = With({Term(1, 10, 0.6, 0, 0)}, {0.5}, MpReading::kGivenPlay);
  EXPECT_FALSE(ValidatePortfolio(p));
  EXPECT_DOUBLE_EQ(MarginalChance(p, p.Terms[0]), 0.3);
  EXPECT_DOUBLE_EQ(ChanceGivenPlay(p, p.Terms[0]), 0.6);
  const Portfolio marginal = With({Term(1, 10, 0.3, 0, 0)}, {0.5});
  EXPECT_DOUBLE_EQ(MarginalChance(marginal, marginal.Terms[0]), 0.3);
  EXPECT_DOUBLE_EQ(ChanceGivenPlay(marginal, marginal.Terms[0]), 0.6);
}

}  // namespace
}  // namespace dorvak
