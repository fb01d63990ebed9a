// Totals of portfolios with structure against references written apart
// from the engine (structure_cases.h): nested plays, correlated sizes with
// different R inside one another, MP given the plays, a minimum size with
// and without correlation; the portfolio's total and each play's.
#include <gtest/gtest.h>

#include <algorithm>  // for max
#include <cmath>      // for sqrt, fabs
#include <numeric>    // for accumulate
#include <string>     // for string
#include <vector>     // for vector

#include "model/lognormal_fit.h"
#include "portfolio/gauss_hermite.h"
#include "portfolio/play_structure.h"
#include "portfolio/totals.h"
#include "tests/portfolio/structure_cases.h"

namespace dorvak {
namespace {

using namespace structure_cases;

constexpr std::size_t kSamples = 4'000'000;
// Wide enough that the many fractile, curve and count checks of a run rarely fail by chance: a
// normal deviation beyond 4.5 standard errors has a probability of about 7 in a million.
constexpr double kStandardErrors = 4.5;

// One case of the parameterized suites. The name becomes the suffix of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct Structure {
  std::string name;
  Portfolio portfolio;
  bool chances_move_with_factors = false;  // a minimum cuts correlated sizes
};

// The flag is set by hand and nothing derives it from the portfolio. A new case with both a
// minimum and correlated sizes must set it, or the tests hold it to the tighter tolerances and
// count its successes by enumeration. A minimum on independent sizes leaves it false, since the
// cut chances are then constants.
std::vector<Structure> Structures() {
  return {
      {"NestedPlays", Nested()},
      {"CorrelatedNestedPlays", Nested(0.2, 0.6, 0.45)},
      {"GivenPlayCorrelated", NestedGivenPlay(0.3, 0.5)},
      {"MinimumIndependent", WithMinimum(Nested(), 25)},
      {"MinimumCorrelated", WithMinimum(Nested(0.2, 0.6, 0.45), 25), true},
  };
}

class Structured : public testing::TestWithParam<Structure> {};

// The totals whose files a test walks: the portfolio's and each play's.
std::vector<int> TotalsOf(const Portfolio& p) {
  // kNoPlay stands for the whole portfolio and comes first; the other entries are indices into
  // Plays, which the tests also use to index the sample's play_total and play_count.
  std::vector<int> plays{kNoPlay};
  for (int k = 0; k < static_cast<int>(p.Plays.size()); ++k) plays.push_back(k);
  return plays;
}

// The result refers into the outcome, so the outcome must outlive it. A missing play is recorded
// as a failure without stopping the test, and the portfolio's total is returned only so that there
// is something to refer to.
const TotalEstimates& TotalOf(const TotalsOutcome& out, int play) {
  if (play == kNoPlay) return out.Totals.at(0);
  for (const TotalEstimates& t : out.PlayTotals)
    if (t.Play == play && t.Curve == 1) return t;
  ADD_FAILURE() << "no total of play " << play;
  return out.Totals.at(0);
}

TEST_P(Structured, MeanAndSdAreThoseOfTheSumOverPairs) {
  const Portfolio& p = GetParam().portfolio;
  ASSERT_FALSE(ValidatePortfolio(p));
  for (const int play : TotalsOf(p)) {
    SCOPED_TRACE(play);
    // The engine sees the play cut out as a portfolio of its own, while the reference gets the
    // full portfolio and the play's index, so an error in the cutting shows up here too.
    const TotalMoments m =
        ExactMoments(play == kNoPlay ? p : PlayPortfolio(p, play), 1);
    const PairMoments want = FromPairs(p, play);
    EXPECT_NEAR(m.Mean, want.mean, 1e-12 * want.mean);
    EXPECT_NEAR(m.ExpectedSuccesses, want.successes, 1e-12 * want.successes);
    // Quadrature over the factor where a minimum cuts correlated sizes.
    EXPECT_NEAR(m.SD, want.sd, (GetParam().chances_move_with_factors ? 1e-8 : 1e-11) * want.sd);
  }
}

TEST_P(Structured, CountOfSuccessesIsExact) {
  const Portfolio& p = GetParam().portfolio;
  // Where the chances move with the factors, the reference integrates them
  // on a grid and the engine doubles its nodes until the law moves by 1e-10.
  const bool integrated = GetParam().chances_move_with_factors;
  const double tolerance = integrated ? 1e-9 : 1e-13;
  for (const int play : TotalsOf(p)) {
    SCOPED_TRACE(play);
    const Portfolio own = play == kNoPlay ? p : PlayPortfolio(p, play);
    const std::vector<double> law = SuccessLaw(own, 1);
    // A play's files alone, every play kept.
    Portfolio files = p;
    // Only the files are removed. Dropping plays as well would shift the indices that the
    // remaining files hold in Play. As the files left are the play's own, the integration below
    // can ask for the law of the whole.
    std::erase_if(files.Terms, [&](const RiskedTerm& t) { return play != kNoPlay && !Inside(p, t.Play, play); });
    const std::vector<double> want =
        integrated ? CountByIntegration(files).Law(kNoPlay) : CountByEnumeration(p, play);
    // The loop runs over the reference's length and reads the engine's law as 0 past its end, so a
    // law that stops too early fails as soon as a missing probability exceeds the tolerance.
    for (std::size_t k = 0; k < want.size(); ++k)
      EXPECT_NEAR(k < law.size() ? law[k] : 0.0, want[k], tolerance) << "k = " << k;
    const TotalMoments m = ExactMoments(own, 1);
    EXPECT_NEAR(m.PAny, 1 - want[0], tolerance);
  }
}

// The share of the sample above x against the probability p: within
// kStandardErrors of the two draws' errors (the product's sample is as large).
void ExpectExceeded(const std::vector<double>& sample, double x, double p, double sd,
                    const std::string& what) {
  // Near 0 an amount is read to a share of the SD.
  const double band = x < 0.1 * sd ? 1e-5 * sd : 0;
  // Two counts bracket the share: low takes in the values inside the band around x and high leaves
  // them out. The lower bound is tested with low and the upper with high, so a value within the
  // band counts against neither. With no band the two are equal.
  std::size_t low = 0, high = 0;
  for (const double v : sample) {
    low += v > x - band;
    high += v > x + band;
  }
  const double n = static_cast<double>(sample.size());
  // Both the tested probability and the sample's share carry the variance p(1 - p)/n, hence the
  // factor 2. For p = 0.5 and 4,000,000 draws the root is 0.00035, and 4.5 times that allows a
  // difference of 0.0016.
  const double allowed = kStandardErrors * std::sqrt(2 * p * (1 - p) / n);
  EXPECT_GE(static_cast<double>(low) / n, p - allowed) << what << " at " << x;
  EXPECT_LE(static_cast<double>(high) / n, p + allowed) << what << " at " << x;
}

TEST_P(Structured, MonteCarloTotalsAgreeWithAnIndependentSample) {
  const Portfolio& p = GetParam().portfolio;
  TotalsOptions options;
  options.Method = TotalsMethod::kMonteCarlo;
  // The engine draws as many samples as the reference does; ExpectExceeded relies on this when it
  // gives both the same error.
  options.Samples = kSamples;
  const TotalsOutcome out = ComputeTotals(p, options);
  ASSERT_FALSE(out.Problem);
  // These sizes are asserted, not merely expected, because the loop below reads the totals by
  // position and by play.
  ASSERT_EQ(out.Totals.size(), 1u);
  ASSERT_EQ(out.PlayTotals.size(), p.Plays.size());
  const Sample sample = Draw(p, kSamples, 20270103);
  for (const int play : TotalsOf(p)) {
    SCOPED_TRACE(play == kNoPlay ? std::string("the portfolio") : p.Plays[play].Name);
    const TotalEstimates& total = TotalOf(out, play);
    EXPECT_EQ(total.Play, play);
    const std::vector<double>& values = play == kNoPlay ? sample.total : sample.play_total[play];
    const std::vector<int>& counts = play == kNoPlay ? sample.count : sample.play_count[play];
    // The SD passed is 0 so that no band applies at x = 0. A band would count the totals of
    // exactly 0 as exceeding it; without one, the strict comparison counts positive totals alone.
    ExpectExceeded(values, 0, total.PAny, 0, "a positive total");
    for (int j = 0; j < kFractiles; ++j) {
      // An unconditional fractile is 0 when a positive total is less likely than the fractile's
      // probability. The share above 0 is then PAny and not that probability, so there is nothing
      // to compare.
      if (total.UncondF[j] > 0)
        ExpectExceeded(values, total.UncondF[j], FractileProbs[j], total.SD, "F" + std::to_string(j));
      // A conditional fractile is exceeded with its probability given a positive total, so over
      // all draws the chance is multiplied by PAny: 0.5 with a PAny of 0.6 gives 0.3.
      ExpectExceeded(values, total.CondF[j], FractileProbs[j] * total.PAny, total.SD,
                     "conditional F" + std::to_string(j));
    }
    // The sample's mean, within its standard error of the exact one.
    const double n = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    // One standard error without the factor 2, because total.Mean is taken as exact and only the
    // reference sample varies.
    EXPECT_NEAR(mean, total.Mean, kStandardErrors * total.SD / std::sqrt(n));
    // The law of the count against the sample's frequencies.
    std::vector<double> frequency(total.Successes.size() + 1, 0.0);
    // The extra last slot gathers the counts beyond the listed law, which keeps the index in
    // range; the loop below does not compare that slot.
    for (const int c : counts) frequency[std::min<std::size_t>(c, total.Successes.size())] += 1 / n;
    double listed = 0;
    for (std::size_t k = 0; k < total.Successes.size(); ++k) {
      const double q = total.Successes[k];
      listed += q;
      // The 1e-12 keeps a little room for rounding where q is close to 0 or 1 and the standard
      // error nearly vanishes.
      EXPECT_NEAR(frequency[k], q, kStandardErrors * std::sqrt(q * (1 - q) / n) + 1e-12) << "k " << k;
    }
    EXPECT_NEAR(listed, 1, 1e-9);
    EXPECT_NEAR(1 - total.Successes[0], total.PAny, 1e-11);
    double expected = 0;
    for (std::size_t k = 0; k < total.Successes.size(); ++k) expected += static_cast<double>(k) * total.Successes[k];
    EXPECT_NEAR(expected, total.ExpectedSuccesses, 1e-8 * total.ExpectedSuccesses);
  }
}

TEST(Structure, TheLatticeGivesEachFlatPlaysTotal) {
  // Plays side by side, sizes apart: what the lattice takes as it stands.
  Portfolio p = Nested();
  p.Plays[1].Parent = kNoPlay;
  // The chance is now the play's own, so it takes in the former parent's: 0.7 * 0.6 = 0.42 leaves
  // the files' marginal chances as they were.
  p.Plays[1].Chance = 0.42;
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_FALSE(out.Problem);
  ASSERT_EQ(out.PlayTotals.size(), 3u);
  const Sample sample = Draw(p, kSamples, 20270104);
  for (const int play : TotalsOf(p)) {
    SCOPED_TRACE(play);
    const TotalEstimates& total = TotalOf(out, play);
    const std::vector<double>& values = play == kNoPlay ? sample.total : sample.play_total[play];
    EXPECT_NEAR(total.Mean, FromPairs(p, play).mean, 1e-12 * total.Mean);
    for (int j = 0; j < kFractiles; ++j)
      ExpectExceeded(values, total.CondF[j], FractileProbs[j] * total.PAny, total.SD,
                     "conditional F" + std::to_string(j));
  }
}

INSTANTIATE_TEST_SUITE_P(Totals, Structured, testing::ValuesIn(Structures()),
                         [](const testing::TestParamInfo<Structure>& param) { return param.param.name; });

TEST(Structure, APlayOfNoEffectGivesTheNumbersOfNone) {
  Portfolio none = Nested();
  none.Plays.clear();
  // The files must let go of their plays once the list is cleared, or their indices would point at
  // nothing.
  for (RiskedTerm& t : none.Terms) t.Play = kNoPlay;
  Portfolio one = none;
  one.Plays = {NewPlay(1, kNoPlay, 0, "All")};
  for (RiskedTerm& t : one.Terms) t.Play = 0;
  for (const TotalsMethod method : {TotalsMethod::kLattice, TotalsMethod::kMonteCarlo}) {
    TotalsOptions options;
    options.Method = method;
    // The two runs are compared with each other and not with a reference, so sampling error does
    // not matter here. Agreement to 1e-9 needs both to use the same draws, which the added play
    // must not disturb.
    options.Samples = 200'000;
    const TotalsOutcome a = ComputeTotals(none, options);
    const TotalsOutcome b = ComputeTotals(one, options);
    const TotalEstimates& x = a.Totals.at(0);
    const TotalEstimates& y = b.Totals.at(0);
    // The allowance is relative to the first value, so a 0 must be matched by an exact 0, and a
    // NaN on either side fails.
    const auto same = [](double u, double v) { return std::fabs(u - v) <= 1e-9 * std::fabs(u); };
    EXPECT_TRUE(same(x.Mean, y.Mean) && same(x.SD, y.SD) && same(x.PAny, y.PAny) &&
                same(x.CondSD, y.CondSD) && same(x.ExpectedSuccesses, y.ExpectedSuccesses));
    for (int j = 0; j < kFractiles; ++j) {
      EXPECT_TRUE(same(x.UncondF[j], y.UncondF[j])) << j;
      EXPECT_TRUE(same(x.CondF[j], y.CondF[j])) << j;
    }
    for (int k = 0; k < kCurvePoints; ++k) EXPECT_TRUE(same(x.CurveX[k], y.CurveX[k])) << k;
    // Asserted because the next loop indexes both laws by the length of the first.
    ASSERT_EQ(x.Successes.size(), y.Successes.size());
    for (std::size_t k = 0; k < x.Successes.size(); ++k)
      EXPECT_NEAR(x.Successes[k], y.Successes[k], 1e-15);
    // The play's own total is the portfolio's.
    ASSERT_EQ(b.PlayTotals.size(), 1u);
    EXPECT_TRUE(same(b.PlayTotals[0].Mean, y.Mean) && same(b.PlayTotals[0].SD, y.SD));
  }
}

TEST(Structure, ACorrelatedPlayOfOneFileIsThatFileToTheErrorsStated) {
  // One wide file alone, correlation leaves it as it is; the lattice sums it
  // over its factors' points all the same, and the two totals differ by no
  // more than the errors they state.
  Portfolio alone;
  alone.Terms = {TermFromCurve({1, 2000, 0.6, 0})};
  Portfolio one_play = alone;
  one_play.Plays = {NewPlay(1, kNoPlay, 0.9)};
  one_play.Terms[0].Play = 0;
  Portfolio nested = alone;
  // The second play names the first as its parent by its index 0, and the file sits in the inner
  // play, so both levels act on the same single file.
  nested.Plays = {NewPlay(1, kNoPlay, 0.5), NewPlay(1, 0, 0.95)};
  nested.Terms[0].Play = 1;
  const TotalsOutcome plain = ComputeTotals(alone, {});
  ASSERT_FALSE(plain.Problem);
  const TotalEstimates& a = plain.Totals.at(0);
  for (const Portfolio* p : {&one_play, &nested}) {
    SCOPED_TRACE(p->Plays.size());
    const TotalsOutcome out = ComputeTotals(*p, {});
    ASSERT_FALSE(out.Problem);
    const TotalEstimates& b = out.Totals.at(0);
    // Without this limit a large stated error would widen the allowance below until the comparison
    // passed by itself.
    EXPECT_LE(b.EstimatedError, kTargetRelativeError);
    const double error = a.EstimatedError + b.EstimatedError;
    // Each total may be off in its own direction, so the two errors add. Small amounts are
    // measured against a tenth of the SD: with an SD of 100, an amount of 2 is allowed the error
    // times 10, not times 2.
    const auto near = [&](double x, double y) {
      return std::fabs(x - y) <= error * std::max(std::fabs(x), 0.1 * a.SD);
    };
    for (int j = 0; j < kFractiles; ++j) {
      EXPECT_TRUE(near(a.UncondF[j], b.UncondF[j])) << j << " " << a.UncondF[j] << " " << b.UncondF[j];
      EXPECT_TRUE(near(a.CondF[j], b.CondF[j])) << j << " " << a.CondF[j] << " " << b.CondF[j];
    }
    for (int k = 0; k < kCurvePoints; ++k)
      EXPECT_TRUE(near(a.CurveX[k], b.CurveX[k])) << k << " " << a.CurveX[k] << " " << b.CurveX[k];
  }
}

TEST(Structure, CorrelationWidensTheTotalButKeepsItsMean) {
  const TotalMoments apart = ExactMoments(Nested(), 1);
  const TotalMoments close = ExactMoments(Nested(0.5, 0.5, 0.5), 1);
  const TotalMoments closer = ExactMoments(Nested(0.5, 0.9, 0.5), 1);
  // The mean of a sum does not depend on how the sizes move together, and without a minimum
  // neither does the chance of a success. Only the spread can change.
  EXPECT_DOUBLE_EQ(close.Mean, apart.Mean);
  EXPECT_DOUBLE_EQ(close.PAny, apart.PAny);
  EXPECT_GT(close.SD, apart.SD * 1.02);
  EXPECT_GT(closer.SD, close.SD);
}

TEST(Structure, ANestedPlayLowersTheChanceOfASuccess) {
  // The fairway's files inside the basin or beside it, their marginal
  // chances the same.
  Portfolio inside = Nested();
  Portfolio beside = inside;
  beside.Plays[1].Parent = kNoPlay;
  beside.Plays[1].Chance = 0.7 * 0.6;
  const TotalMoments a = ExactMoments(inside, 1), b = ExactMoments(beside, 1);
  EXPECT_NEAR(a.Mean, b.Mean, 1e-12 * a.Mean);
  // Files inside the basin fail together when it fails, so the same expected number of successes
  // is bunched into fewer outcomes: a success is less likely and the total more spread.
  EXPECT_LT(a.PAny, b.PAny);
  EXPECT_GT(a.SD, b.SD);
}

TEST(Structure, AMinimumLowersTheExpectedNumberOfDiscoveriesAndTheirChance) {
  const Portfolio p = Nested(0.2, 0.6, 0.45);
  const TotalMoments all = ExactMoments(p, 1);
  const TotalMoments commercial = ExactMoments(WithMinimum(p, 25), 1);
  // The factors 0.8 here and 1.02 in the test above ask for a real effect, so that a difference
  // from rounding cannot pass.
  EXPECT_LT(commercial.ExpectedSuccesses, all.ExpectedSuccesses * 0.8);
  EXPECT_LT(commercial.Mean, all.Mean);
  EXPECT_LT(commercial.PAny, all.PAny);
  // A minimum far below every size cuts nothing that shows.
  const TotalMoments uncut = ExactMoments(WithMinimum(p, 1e-30), 1);
  EXPECT_NEAR(uncut.Mean, all.Mean, 1e-12 * all.Mean);
  EXPECT_NEAR(uncut.SD, all.SD, 1e-9 * all.SD);
  EXPECT_NEAR(uncut.PAny, all.PAny, 1e-12);
}

TEST(Structure, TermRowsGiveEachFilesCommercialChanceAndMean) {
  const Portfolio p = WithMinimum(Nested(), 25);
  const TotalsOutcome out = ComputeTotals(p, {});
  const std::vector<TermRow> rows = TermRows(p, out.Totals);
  double mean = 0, share = 0;
  for (const TermRow& row : rows) {
    const RiskedTerm& t = p.Terms[row.Term];
    // want.first is the part of the mean that sizes above the minimum contribute, not divided by
    // their chance. MP times it is therefore the file's share of the portfolio's mean, and the
    // rows add up to that mean.
    const Truncated want = TruncatedMoments(t, 25, 0, 1);
    EXPECT_NEAR(row.CommercialMP, row.MP * want.chance, 1e-15);
    EXPECT_NEAR(row.CommercialMean, row.MP * want.first, 1e-12 * row.CommercialMean);
    EXPECT_LT(row.CommercialMP, row.MP);
    mean += row.CommercialMean;
    share += row.Share;
  }
  EXPECT_NEAR(mean, out.Totals[0].Mean, 1e-12 * mean);
  EXPECT_NEAR(share, 1, 1e-12);
}

TEST(PlayPortfolio, KeepsThePlaysFilesItsInnerPlaysAndTheChainAroundIt) {
  const Portfolio p = Nested(0.2, 0.6, 0.45);
  const Portfolio fairway = PlayPortfolio(p, 1);
  ASSERT_EQ(fairway.Plays.size(), 2u);  // the basin around it, then the fairway
  EXPECT_EQ(fairway.Plays[0].Name, "Basin");
  EXPECT_EQ(fairway.Plays[1].Parent, 0);
  EXPECT_EQ(fairway.Terms.size(), 3u);
  EXPECT_EQ(PlayIndexInOwnPortfolio(p, 1), 1);
  const Portfolio basin = PlayPortfolio(p, 0);
  EXPECT_EQ(basin.Plays.size(), 2u);
  EXPECT_EQ(basin.Terms.size(), 5u);
  const Portfolio apart = PlayPortfolio(p, 2);
  ASSERT_EQ(apart.Plays.size(), 1u);
  EXPECT_EQ(apart.Plays[0].Name, "Apart");
  EXPECT_EQ(apart.Terms.size(), 2u);
  // The plays are numbered anew in the cut portfolio: this one moves from index 2 to 0, and its
  // files must follow.
  for (const RiskedTerm& t : apart.Terms) EXPECT_EQ(t.Play, 0);
  EXPECT_EQ(PlayIndexInOwnPortfolio(p, 2), 0);
  EXPECT_FALSE(ValidatePortfolio(fairway));
}

TEST(SuccessLaw, EndsFastAtAHundredThousandFilesAndKeepsItsMean) {
  Portfolio p;
  p.Plays = {NewPlay(0.8, kNoPlay, 0, "A"), NewPlay(0.5, 0, 0, "B")};
  double expected = 0;
  for (int i = 0; i < 100'000; ++i) {
    // The remainder runs through 0 to 999 in scrambled order, so the chances lie between 0.01 and
    // 0.3097; i = 1 gives 919 and 0.2857. The largest product, about 792 million, still fits an
    // int.
    const double mp = 0.01 + 0.3 * ((i * 7919) % 1000) / 1000.0;
    const int play = i % 3 == 0 ? kNoPlay : i % 3 - 1;
    // The chance handed over already includes the chain of plays around the file, so the expected
    // count is the plain sum of these products. Chain reads the plays, which must be in place
    // before the loop.
    p.Terms.push_back(Term(1, 10 + i % 7, mp * Chain(p, play), 0, play));
    expected += mp * Chain(p, play);
  }
  // The law has several humps. Files average a chance near 0.16 once their plays hold, so the
  // count lies near 5,300 when the outer play fails and near 16,000 when both hold. A law that
  // ended after the first hump would lose most of the probability.
  const std::vector<double> law = SuccessLaw(p, 1);
  double sum = 0, mean = 0;
  for (std::size_t k = 0; k < law.size(); ++k) {
    sum += law[k];
    mean += static_cast<double>(k) * law[k];
  }
  EXPECT_NEAR(sum, 1, 1e-9);
  // What is left above the last k listed is below 1e-9.
  EXPECT_NEAR(mean, expected, 1e-9 * static_cast<double>(law.size()));
  // A fifth of the time the outer play fails: only the unplayed third counts.
  EXPECT_GT(law.size(), 10'000u);
}

TEST(GaussHermite, IntegratesPolynomialsAndExponentialsOfANormal) {
  // A rule of n nodes is exact for polynomials up to degree 2n - 1, which sets the conditions
  // below: the second moment needs 2 nodes and the sixth needs 4. The exponential is no polynomial
  // and is only approached, so it is checked from 24 nodes on.
  for (const int n : {1, 2, 7, 24, 96, 384}) {
    const NormalQuadrature rule = GaussHermite(n);
    double m0 = 0, m2 = 0, m6 = 0, e = 0;
    for (std::size_t k = 0; k < rule.Nodes.size(); ++k) {
      const double x = rule.Nodes[k], w = rule.Weights[k];
      // The weights sum to 1, so the rule averages over a standard normal directly, with sixth
      // moment 15 and a mean of exp(1.5x) equal to exp(1.5 * 1.5 / 2) = exp(1.125).
      m0 += w;
      m2 += w * x * x;
      m6 += w * std::pow(x, 6);
      e += w * std::exp(1.5 * x);
    }
    EXPECT_NEAR(m0, 1, 1e-14) << n;
    if (n >= 2) {
      EXPECT_NEAR(m2, 1, 1e-13) << n;
    }
    if (n >= 4) {
      EXPECT_NEAR(m6, 15, 1e-11) << n;
    }
    if (n >= 24) {
      EXPECT_NEAR(e, std::exp(1.125), 1e-13) << n;
    }
  }
}

}  // namespace
}  // namespace dorvak

namespace dorvak {
namespace {

using namespace structure_cases;

// The lattice's totals of every structure against the sample drawn one
// prospect after another: the portfolio's and each play's, every fractile
// and every curve point.
class StructuredLattice : public testing::TestWithParam<Structure> {};

// The share of a sorted sample above x against p, as ExpectExceeded.
void ExpectSortedExceeded(const std::vector<double>& sorted, double x, double p, double sd,
                          const std::string& what) {
  const double band = x < 0.1 * sd ? 1e-5 * sd : 0;
  const double n = static_cast<double>(sorted.size());
  // The values must be in ascending order. upper_bound finds the first one strictly greater than
  // v, the same strict comparison as in ExpectExceeded, in some 22 steps instead of a pass over
  // four million values.
  auto above = [&](double v) {
    return static_cast<double>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), v)) / n;
  };
  const double allowed = kStandardErrors * std::sqrt(2 * p * (1 - p) / n);
  EXPECT_GE(above(x - band), p - allowed) << what << " at " << x;
  EXPECT_LE(above(x + band), p + allowed) << what << " at " << x;
}

TEST_P(StructuredLattice, TotalsAgreeWithAnIndependentSample) {
  const Portfolio& p = GetParam().portfolio;
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_FALSE(out.Problem);
  ASSERT_EQ(out.PlayTotals.size(), p.Plays.size());
  Sample sample = Draw(p, kSamples, 20270105);
  for (const int play : TotalsOf(p)) {
    SCOPED_TRACE(play == kNoPlay ? std::string("the portfolio") : p.Plays[play].Name);
    const TotalEstimates& total = TotalOf(out, play);
    EXPECT_LE(total.EstimatedError, kTargetRelativeError);
    EXPECT_NEAR(total.Mean, FromPairs(p, play).mean, 1e-12 * total.Mean);
    std::vector<double>& values = play == kNoPlay ? sample.total : sample.play_total[play];
    // Sorting in place breaks the match between draws of different totals, which is harmless here
    // since each total is looked at alone. It pays off because every fractile and curve point then
    // needs only searches.
    std::sort(values.begin(), values.end());
    for (int j = 0; j < kFractiles; ++j) {
      if (total.UncondF[j] > 0)
        ExpectSortedExceeded(values, total.UncondF[j], FractileProbs[j], total.SD, "F" + std::to_string(j));
      ExpectSortedExceeded(values, total.CondF[j], FractileProbs[j] * total.PAny, total.SD,
                           "conditional F" + std::to_string(j));
    }
    // The curve's probabilities are compared as they stand, without PAny, because they already
    // refer to all draws and not just to those with a positive total.
    for (int k = 0; k < kCurvePoints; ++k)
      ExpectSortedExceeded(values, total.CurveX[k], total.CurveProb[k], total.SD,
                           "curve point " + std::to_string(k + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Totals, StructuredLattice, testing::ValuesIn(Structures()),
                         [](const testing::TestParamInfo<Structure>& param) { return param.param.name; });

}  // namespace
}  // namespace dorvak
