// The sampling method: seeded, for comparison with a spreadsheet's answer.
#include <algorithm>  // for sort, min, max
#include <cmath>      // for exp, log, sqrt, floor, fabs
#include <random>     // for mt19937_64, normal_distribution, geometric_distribution
#include <vector>     // for vector

#include "model/lognormal_fit.h"
#include "portfolio/total_methods.h"

namespace dorvak {

namespace {

// Calls visit(i) for every index below count that succeeds with chance q,
// stepping from one success to the next.
template <typename Visit>
void ForEachSuccess(std::uint64_t count, double q, std::mt19937_64& random, Visit visit) {
  if (q >= 1) {
    for (std::uint64_t i = 0; i < count; ++i) visit(i);
    return;
  }
  std::geometric_distribution<std::uint64_t> skip(q);
  for (std::uint64_t i = skip(random); i < count; i += 1 + skip(random)) visit(i);
}

}  // namespace

TotalEstimates MonteCarloTotal(const Portfolio& portfolio, int curve, const TotalMoments& moments,
                               const TotalsOptions& options, const ProgressReport& progress) {
  const std::uint64_t n = std::max<std::uint64_t>(options.Samples, 1);
  // One stream per curve, so total 2 does not depend on total 1.
  std::mt19937_64 random(options.Seed * 2 + static_cast<std::uint64_t>(curve));
  std::normal_distribution<double> normal;
  std::vector<double> totals(n, 0.0);
  auto draw = [&](const RiskedTerm& term) {
    return term.Shift + std::exp(term.Mu + term.Sigma * normal(random));
  };
  std::size_t drawn = 0;  // terms drawn for every sample
  for (const RiskedTerm& term : portfolio.Terms)
    if (term.Curve == curve && term.Play == kNoPlay) {
      ForEachSuccess(n, term.MP, random, [&](std::uint64_t i) { totals[i] += draw(term); });
      progress(++drawn);
    }
  std::vector<std::uint64_t> working;
  for (int p = 0; p < static_cast<int>(portfolio.Plays.size()); ++p) {
    working.clear();
    bool used = false;
    for (const RiskedTerm& term : portfolio.Terms) used |= term.Curve == curve && term.Play == p;
    if (!used) continue;
    ForEachSuccess(n, portfolio.Plays[p].Chance, random,
                   [&](std::uint64_t i) { working.push_back(i); });
    for (const RiskedTerm& term : portfolio.Terms)
      if (term.Curve == curve && term.Play == p) {
        ForEachSuccess(working.size(), ChanceGivenPlay(portfolio, term), random,
                       [&](std::uint64_t i) { totals[working[i]] += draw(term); });
        progress(++drawn);
      }
  }
  std::sort(totals.begin(), totals.end());
  const double count = static_cast<double>(n);
  // The sample value exceeded by a share p of the samples.
  auto quantile = [&](double p) {
    const double index = std::min(std::floor((1 - p) * count), count - 1);
    return totals[static_cast<std::size_t>(std::max(index, 0.0))];
  };
  TotalEstimates total;
  total.Curve = curve;
  FillFromQuantiles(total, moments, quantile);
  // Standard error of each fractile: sqrt(p (1 - p) / n) over the density,
  // the density from order statistics sqrt(n) apart.
  const double spread = std::sqrt(count);
  double worst = 0;
  for (int j = 0; j < kFractiles; ++j) {
    const double p = FractileProbs[j] * moments.PAny;
    const double x = total.CondF[j];
    const double width = quantile(std::max(p - spread / count, 0.0)) -
                         quantile(std::min(p + spread / count, 1.0));
    const double se = std::sqrt(p * (1 - p) / count) * width / (2 * spread / count);
    if (x > 0) worst = std::max(worst, se / x);
  }
  total.EstimatedError = worst;
  total.Cells = n;
  return total;
}

}  // namespace dorvak
