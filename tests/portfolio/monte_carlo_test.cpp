#include <gtest/gtest.h>

#include <cmath>   // for exp, log, sqrt, floor
#include <random>  // for mt19937_64, normal_distribution, uniform_real_distribution
#include <string>  // for string
#include <vector>  // for vector

#include "model/lognormal_fit.h"
#include "portfolio/totals.h"
#include "tests/portfolio/portfolio_cases.h"

namespace dorvak {
namespace {

using namespace portfolio_cases;

constexpr std::size_t kSamples = 10'000'000;
constexpr double kStandardErrors = 4;

// Totals of kSamples seeded draws. Only successes are drawn: the gap to a
// term's next success is geometric, found by inverting its distribution.
std::vector<double> SampleTotals(const Portfolio& p, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(0, 1);
  std::normal_distribution<double> normal;
  std::vector<double> totals(kSamples, 0.0);
  auto for_each_success = [&](std::size_t count, double q, auto visit) {
    const double log_fail = std::log1p(-q);
    for (double i = -1;;) {
      i += q >= 1 ? 1 : 1 + std::floor(std::log(1 - uniform(random)) / log_fail);
      if (i >= static_cast<double>(count)) break;
      visit(static_cast<std::size_t>(i));
    }
  };
  auto draw = [&](const RiskedTerm& t) { return t.Shift + std::exp(t.Mu + t.Sigma * normal(random)); };
  std::vector<std::vector<std::size_t>> working(p.Plays.size());
  for (std::size_t k = 0; k < p.Plays.size(); ++k)
    for_each_success(kSamples, p.Plays[k].Chance, [&](std::size_t i) { working[k].push_back(i); });
  for (const RiskedTerm& t : p.Terms) {
    if (t.Play == kNoPlay) {
      for_each_success(kSamples, t.MP, [&](std::size_t i) { totals[i] += draw(t); });
    } else {
      const auto& rows = working[t.Play];
      for_each_success(rows.size(), ChanceGivenPlay(p, t), [&](std::size_t i) { totals[rows[i]] += draw(t); });
    }
  }
  return totals;
}

// The share of samples above x must be within kStandardErrors binomial
// standard errors of the probability the lattice gives it. Below a tenth of
// the SD an amount is only held to 1e-5 of the SD: the share must then be
// within those errors somewhere in that band around x.
void ExpectExceeded(const std::vector<double>& totals, double x, double p, double sd,
                    const std::string& what) {
  const double band = x < 0.1 * sd ? 1e-5 * sd : 0;
  std::size_t above_low = 0, above_high = 0;
  for (const double v : totals) {
    above_low += v > x - band;
    above_high += v > x + band;
  }
  const double n = static_cast<double>(totals.size());
  const double allowed = kStandardErrors * std::sqrt(p * (1 - p) / n);
  EXPECT_GE(static_cast<double>(above_low) / n, p - allowed) << what << " at " << x;
  EXPECT_LE(static_cast<double>(above_high) / n, p + allowed) << what << " at " << x;
}

class AgainstMonteCarlo : public testing::TestWithParam<Case> {};

TEST_P(AgainstMonteCarlo, EveryFractileIsWithinItsStandardErrors) {
  const Portfolio& p = GetParam().portfolio;
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_FALSE(out.Problem);
  const TotalEstimates& total = out.Totals[0];
  const std::vector<double> totals = SampleTotals(p, 20261222);
  ExpectExceeded(totals, 0, total.PAny, 0, "chance of a positive total");
  for (int j = 0; j < kFractiles; ++j) {
    if (total.UncondF[j] > 0) ExpectExceeded(totals, total.UncondF[j], FractileProbs[j], total.SD, "F" + std::to_string(j));
    ExpectExceeded(totals, total.CondF[j], FractileProbs[j] * total.PAny, total.SD,
                   "conditional F" + std::to_string(j));
  }
}

INSTANTIATE_TEST_SUITE_P(Totals, AgainstMonteCarlo,
                         testing::Values(Case{"TwoProspects", TwoProspects()},
                                         Case{"TenInTwoPlaysGivenPlay", TenInTwoPlaysGivenPlay()},
                                         Case{"VeryUnequalSizes", VeryUnequalSizes()},
                                         Case{"ThousandUnlikely", Thousand(0.03)}),
                         [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

TEST(MonteCarloMethod, IsReproducibleBySeedAndAgreesWithTheLattice) {
  const Portfolio p = TenWithAPlay();
  TotalsOptions options;
  options.Method = TotalsMethod::kMonteCarlo;
  options.Samples = 1'000'000;
  const TotalEstimates a = ComputeTotals(p, options).Totals[0];
  const TotalEstimates b = ComputeTotals(p, options).Totals[0];
  options.Seed = 2;
  const TotalEstimates c = ComputeTotals(p, options).Totals[0];
  const TotalEstimates lattice = ComputeTotals(p, {}).Totals[0];
  EXPECT_EQ(a.CondF, b.CondF);
  EXPECT_NE(a.CondF, c.CondF);
  EXPECT_GT(a.EstimatedError, 0);
  // Fractile noise is about EstimatedError of each; allow 5 of it.
  for (int j = 0; j < kFractiles; ++j)
    EXPECT_NEAR(a.CondF[j], lattice.CondF[j], 5 * a.EstimatedError * lattice.CondF[j]) << j;
  EXPECT_EQ(a.Mean, lattice.Mean);  // the moments are the exact ones either way
}

TEST(MonteCarloMethod, OrdersTotalsBelowOneUnitAsAnyOthers) {
  // Amounts in thousands of the usual: most totals lie below 1.
  Portfolio p = TenWithAPlay();
  for (RiskedTerm& term : p.Terms) {
    term.Mu -= std::log(1000.0);
    term.Shift /= 1000;
  }
  TotalsOptions options;
  options.Method = TotalsMethod::kMonteCarlo;
  options.Samples = 1'000'000;
  const TotalEstimates sampled = ComputeTotals(p, options).Totals[0];
  const TotalEstimates lattice = ComputeTotals(p, {}).Totals[0];
  ASSERT_LT(lattice.CondF[0], 1);
  for (int j = 0; j < kFractiles; ++j)
    EXPECT_NEAR(sampled.CondF[j], lattice.CondF[j], 5 * sampled.EstimatedError * lattice.CondF[j])
        << j;
}

TEST(MonteCarloMethod, DrawsEachCurveApart) {
  // The same files on both curves: drawn from one stream the two totals
  // would be the same samples and give the same fractiles.
  Portfolio p = TwoProspects();
  for (RiskedTerm term : TwoProspects().Terms) {
    term.Curve = 2;
    p.Terms.push_back(term);
  }
  TotalsOptions options;
  options.Method = TotalsMethod::kMonteCarlo;
  options.Samples = 100'000;
  const TotalsOutcome out = ComputeTotals(p, options);
  ASSERT_EQ(out.Totals.size(), 2u);
  for (int j = 0; j < kFractiles; ++j) {
    EXPECT_NE(out.Totals[0].CondF[j], out.Totals[1].CondF[j]) << j;
    // Independent estimates of one fractile: within their noise.
    EXPECT_NEAR(out.Totals[0].CondF[j], out.Totals[1].CondF[j],
                10 * out.Totals[0].EstimatedError * out.Totals[0].CondF[j])
        << j;
  }
}

}  // namespace
}  // namespace dorvak
