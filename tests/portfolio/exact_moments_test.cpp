/*
 * Checks the exact moments of a portfolio's risked total against a second, slower calculation that
 * shares none of the engine's sums. FromPairs works out mean, spread and chance of any success
 * term by term, and the parameterized test holds ExactMoments to those figures for several
 * portfolios. Further tests cover what a shared play does to the total, chains of plays with
 * chances so small that their products underflow, and the shares TermRows gives within a curve.
 */
#include <gtest/gtest.h>

#include <cmath>   // for exp, sqrt
#include <vector>  // for vector

#include "portfolio/totals.h"
#include "tests/portfolio/portfolio_cases.h"

namespace dorvak {
namespace {

using namespace portfolio_cases;

// E[T^2] as the sum over all pairs of terms of E[X_i X_j], and P(T = 0) by
// the product over plays, written apart from the engine's play sums.
struct PairSums {
  double mean = 0, sd = 0, p_any = 0, successes = 0;
};
// Takes every term whatever its curve and never reads a play's Parent, so it matches the engine
// only for portfolios with one curve and plays independent of each other. The pair loop is
// quadratic in the number of terms.
PairSums FromPairs(const Portfolio& p) {
  const std::size_t n = p.Terms.size();
  std::vector<double> m(n), m2(n), marginal(n), given(n);
  for (std::size_t i = 0; i < n; ++i) {
    const RiskedTerm& t = p.Terms[i];
    const double e = std::exp(t.Mu + t.Sigma * t.Sigma / 2);
    m[i] = t.Shift + e;
    // Second moment of a shifted lognormal: (Shift + X)^2 expanded, with E[X] = e and E[X^2] =
    // exp(2 Mu + 2 Sigma^2).
    m2[i] = t.Shift * t.Shift + 2 * t.Shift * e + std::exp(2 * t.Mu + 2 * t.Sigma * t.Sigma);
    marginal[i] = MarginalChance(p, t);
    given[i] = ChanceGivenPlay(p, t);
  }
  PairSums s;
  double second = 0;
  for (std::size_t i = 0; i < n; ++i) {
    s.mean += marginal[i] * m[i];
    s.successes += marginal[i];
    // Runs over ordered pairs, so each unequal pair counts twice, as the square of a sum needs.
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) {
        second += marginal[i] * m2[i];
      } else if (p.Terms[i].Play != kNoPlay && p.Terms[i].Play == p.Terms[j].Play) {
        // The play's chance enters once for both terms. With chance 0.5 and 0.4 given the play for
        // each, both succeed with 0.5 * 0.4 * 0.4 = 0.08, while the marginal chances of 0.2 would
        // give only 0.04.
        second += p.Plays[p.Terms[i].Play].Chance * given[i] * given[j] * m[i] * m[j];
      } else {
        second += marginal[i] * marginal[j] * m[i] * m[j];
      }
    }
  }
  s.sd = std::sqrt(second - s.mean * s.mean);
  double none = 1;
  for (std::size_t i = 0; i < n; ++i)
    if (p.Terms[i].Play == kNoPlay) none *= 1 - marginal[i];
  for (std::size_t k = 0; k < p.Plays.size(); ++k) {
    double all_fail = 1;
    for (std::size_t i = 0; i < n; ++i)
      if (p.Terms[i].Play == static_cast<int>(k)) all_fail *= 1 - given[i];
    // Either the play fails, or it works and all its terms fail. With chance 0.5 and two terms at
    // 0.4, all_fail is 0.36 and the factor 0.5 + 0.18 = 0.68. A play without terms gives 1 and
    // changes nothing.
    none *= 1 - p.Plays[k].Chance + p.Plays[k].Chance * all_fail;
  }
  s.p_any = 1 - none;
  return s;
}

class ExactMomentsOf : public testing::TestWithParam<Case> {};

TEST_P(ExactMomentsOf, AgreeWithTheSumOverPairs) {
  const Portfolio& p = GetParam().portfolio;
  const TotalMoments m = ExactMoments(p, 1);
  const PairSums want = FromPairs(p);
  // Tolerances are relative to the expected value, so a case needs a mean and a chance of success
  // above zero.
  EXPECT_NEAR(m.Mean, want.mean, 1e-9 * want.mean);
  EXPECT_NEAR(m.SD, want.sd, 1e-9 * want.sd);
  EXPECT_NEAR(m.PAny, want.p_any, 1e-9 * want.p_any);
  EXPECT_NEAR(m.ExpectedSuccesses, want.successes, 1e-12 * want.successes);
  EXPECT_EQ(m.Prospects, static_cast<int>(p.Terms.size()));
  EXPECT_NEAR(m.CondMean, want.mean / want.p_any, 1e-9 * m.CondMean);
  // The total is zero without a success, so E[T^2] = SD^2 + Mean^2 divided by PAny is the second
  // moment given a success. The subtraction loses digits, hence the wider tolerance below.
  const double cond_sd = std::sqrt((want.sd * want.sd + want.mean * want.mean) / want.p_any -
                                   m.CondMean * m.CondMean);
  EXPECT_NEAR(m.CondSD, cond_sd, 1e-7 * cond_sd);
}

INSTANTIATE_TEST_SUITE_P(Totals, ExactMomentsOf,
                         testing::Values(Case{"TwoProspects", TwoProspects()},
                                         Case{"TenInTwoPlaysGivenPlay", TenInTwoPlaysGivenPlay()},
                                         Case{"VeryUnequalSizes", VeryUnequalSizes()},
                                         Case{"TinyChances", TinyChances()},
                                         Case{"Thousand", Thousand()}),
                         [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

TEST(ExactMoments, ASharedPlayWidensTheTotalAndLowersItsChance) {
  Portfolio played = TenWithAPlay();
  Portfolio unplayed = played;
  for (RiskedTerm& t : unplayed.Terms) t.Play = kNoPlay;
  const TotalMoments a = ExactMoments(played, 1);
  const TotalMoments b = ExactMoments(unplayed, 1);
  // Marginal reading: the mean stays, the spread grows, success is rarer.
  EXPECT_NEAR(a.Mean, b.Mean, 1e-12 * b.Mean);
  EXPECT_GT(a.SD, b.SD * 1.01);
  EXPECT_LT(a.PAny, b.PAny);
}

// Files in a chain of plays of a chance far below 1e-154, where products of
// two marginal chances underflow: the total is that chance times the files'
// sum given the chain, whose moments are those of the same files in a play
// of chance one half.
TEST(ExactMoments, AChainOfPlaysFarBelowAnyProductOfChancesKeepsItsSpread) {
  auto in_chain = [](const std::vector<double>& chances, bool other_curve) {
    Portfolio p;
    double chain = 1;
    for (const double c : chances) {
      Play play;
      play.Chance = c;
      // Set before the push, so it is the index of the previous play, and -1 for the first.
      play.Parent = static_cast<int>(p.Plays.size()) - 1;
      p.Plays.push_back(play);
      chain *= c;
    }
    for (int i = 0; i < 5; ++i) {
      RiskedTerm t = TermFromCurve({10.0 + i, 100.0 + 10 * i, 0.3 + 0.1 * i, 0});
      t.Play = static_cast<int>(chances.size()) - 1;
      // Scales the chance down to a marginal one, so the chance given the chain is the same
      // whatever the chain's length or size.
      t.MP *= chain;
      p.Terms.push_back(t);
    }
    if (!other_curve) return p;
    // A play beside the chain holding only a file of the other curve,
    // which the chain of the first curve's total leaves out.
    Play other;
    other.Chance = 0.5;
    p.Plays.push_back(other);
    RiskedTerm second = TermFromCurve({1, 10, 0.5, 0});
    second.Curve = 2;
    second.Play = static_cast<int>(p.Plays.size()) - 1;
    second.MP *= other.Chance;
    p.Terms.push_back(second);
    return p;
  };
  // Dividing by the chance 0.5 leaves the moments given that the chain works, which hold for every
  // chain below.
  const PairSums half = FromPairs(in_chain({0.5}, false));
  const double mean_w = half.mean / 0.5, second_w = (half.sd * half.sd + half.mean * half.mean) / 0.5;
  const double any_w = half.p_any / 0.5;
  const double cond_mean = mean_w / any_w;
  const double cond_sd = std::sqrt(second_w / any_w - cond_mean * cond_mean);
  for (const std::vector<double>& chances :
       {std::vector<double>{1e-200}, std::vector<double>{1e-100, 1e-100},
        std::vector<double>{1e-300}, std::vector<double>{0.5}}) {
    const double c = chances.size() == 1 ? chances[0] : 1e-200;
    const TotalMoments m = ExactMoments(in_chain(chances, true), 1);
    SCOPED_TRACE(c);
    EXPECT_NEAR(m.Mean / c, mean_w, 1e-12 * mean_w);
    // The variance is c * second_w - (c * mean_w)^2, so c is taken out before the root. At 1e-200
    // the last term vanishes, at 0.5 it counts.
    EXPECT_NEAR(m.SD / std::sqrt(c), std::sqrt(second_w - c * mean_w * mean_w), 1e-9 * mean_w);
    EXPECT_NEAR(m.PAny / c, any_w, 1e-12);
    // The chain's chance cancels once a success is given, so both conditional figures are the same
    // for every c.
    EXPECT_NEAR(m.CondMean, cond_mean, 1e-9 * cond_mean);
    EXPECT_NEAR(m.CondSD, cond_sd, 1e-7 * cond_sd);
  }
}

TEST(TermRows, GiveEachFilesShareOfItsTotal) {
  Portfolio p = TenWithAPlay();
  p.Terms.push_back(Term(100, 900, 0.5, 0, kNoPlay, 2));
  const TotalsOutcome out = ComputeTotals(p, {});
  const std::vector<TermRow> rows = TermRows(p, out.Totals);
  ASSERT_EQ(rows.size(), p.Terms.size());
  double share = 0;
  // Shares add up to 1 within each curve, so only the first curve's rows are summed; the added
  // term is alone on curve 2 and has the whole share.
  for (const TermRow& row : rows)
    if (row.Curve == 1) share += row.Share;
  EXPECT_NEAR(share, 1, 1e-12);
  EXPECT_DOUBLE_EQ(rows.back().Share, 1);
  EXPECT_DOUBLE_EQ(rows[0].UncondMean, rows[0].MP * rows[0].CondMean);
  EXPECT_EQ(rows[0].Play, 0);
}

}  // namespace
}  // namespace dorvak
