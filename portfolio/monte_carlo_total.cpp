// The sampling method: seeded, for comparison with a spreadsheet's answer,
// and the reference every structure of plays can be checked against.
#include <algorithm>  // for sort, partition, min, max, clamp
#include <cmath>      // for exp, log, sqrt, floor, fabs
#include <random>     // for mt19937_64, normal_distribution, geometric_distribution, uniform_real_distribution
#include <vector>     // for vector

#include "model/lognormal_fit.h"
#include "portfolio/commercial_size.h"
#include "portfolio/play_structure.h"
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
  std::uniform_real_distribution<double> uniform(0, 1);
  const PlayTree tree = BuildPlayTree(portfolio, curve);
  const std::size_t plays = portfolio.Plays.size();
  // Samples are drawn a block at a time: each play's outcome and factor for
  // every sample of the block, then each term's successes in it. A play
  // that always works draws nothing, nor a play that adds no correlation,
  // so that such a play gives the numbers of none.
  const std::uint64_t block =
      std::clamp<std::uint64_t>((std::uint64_t{1} << 22) / std::max<std::size_t>(plays, 1), 1024,
                                65536);
  std::vector<std::vector<char>> works(plays);
  std::vector<std::vector<double>> shared(plays);
  std::vector<double> loading(plays, 0.0);
  std::vector<bool> used(plays, false);
  for (std::size_t p = 0; p < plays; ++p) {
    used[p] = tree.TermsBelow[p] > 0;
    loading[p] = FactorLoading(portfolio, static_cast<int>(p));
  }
  const double minimum = portfolio.Minimum;
  std::vector<double> totals(n, 0.0);
  for (std::uint64_t first = 0; first < n; first += block) {
    const std::uint64_t count = std::min(block, n - first);
    for (std::size_t p = 0; p < plays; ++p) {
      if (!used[p]) continue;
      const Play& play = portfolio.Plays[p];
      const std::size_t parent = static_cast<std::size_t>(play.Parent);
      works[p].assign(count, 1);
      shared[p].assign(count, 0.0);
      if (play.Parent != kNoPlay) {
        works[p] = works[parent];
        shared[p] = shared[parent];
      }
      if (play.Chance < 1)
        for (std::uint64_t i = 0; i < count; ++i)
          works[p][i] = works[p][i] && uniform(random) < play.Chance;
      if (loading[p] > 0)
        for (std::uint64_t i = 0; i < count; ++i) shared[p][i] += loading[p] * normal(random);
    }
    for (const RiskedTerm& term : portfolio.Terms) {
      if (term.Curve != curve) continue;
      const double own = OwnScoreSD(portfolio, term);
      const bool cut = CutByMinimum(term, minimum);
      const std::size_t p = static_cast<std::size_t>(term.Play);
      double* into = totals.data() + first;
      ForEachSuccess(count, ChanceGivenPlay(portfolio, term), random, [&](std::uint64_t i) {
        if (term.Play != kNoPlay && !works[p][i]) return;
        const double score = (term.Play == kNoPlay ? 0 : shared[p][i]) + own * normal(random);
        const double size = term.Shift + std::exp(term.Mu + term.Sigma * score);
        if (!cut || size >= minimum) into[i] += size;
      });
    }
    // As a share of the terms, as the lattice tells it.
    progress(static_cast<std::size_t>(static_cast<double>(moments.Prospects) *
                                      static_cast<double>(first + count) / static_cast<double>(n)));
  }
  // Zeros first, then the positive totals in order.
  const auto positive = std::partition(totals.begin(), totals.end(), [](double t) { return t <= 0; });
  std::sort(positive, totals.end());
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
