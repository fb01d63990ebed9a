/*
 * Checks a portfolio, then estimates the total of each curve that has terms from its exact
 * moments, by lattice or Monte Carlo; the levels set here also tell LatticeTotal how small a tail
 * it must resolve.
 */
#include <algorithm>  // for min
#include "model/lognormal_fit.h"
#include "portfolio/normal_tail.h"
#include "portfolio/total_methods.h"

namespace dorvak {

namespace {

// As for one file's curve: after the tenth point, one less probable than
// this repeats the point before it.
constexpr double kLowestDrawnProb = 0.0025;
constexpr int kAlwaysKeptPoints = 10;

}  // namespace

ExceedanceLevels LevelsFor(double p_any) {
  ExceedanceLevels levels;
  for (int j = 0; j < kFractiles; ++j) {
    levels.Uncond[j] = FractileProbs[j];
    // The chance given a success times p_any is the plain chance: with p_any 0.4, the conditional
    // 0.5 level is read at 0.2.
    levels.Cond[j] = FractileProbs[j] * p_any;
    levels.Lowest = std::min(levels.Lowest, levels.Cond[j]);
    if (levels.Uncond[j] < p_any) levels.Lowest = std::min(levels.Lowest, levels.Uncond[j]);
  }
  for (int k = 0; k < kCurvePoints; ++k) {
    // z rises by 0.1 a point, so Curve falls with k; at k = 39, z is 0 and the level is p_any / 2.
    const double z = 0.1 * k - 3.9;
    levels.Curve[k] = p_any * NormalUpperTail(z);
    levels.CurveKept[k] = k < kAlwaysKeptPoints || levels.Curve[k] >= kLowestDrawnProb;
    if (levels.CurveKept[k]) levels.Lowest = std::min(levels.Lowest, levels.Curve[k]);
  }
  return levels;
}

TotalsOutcome ComputeTotals(const Portfolio& portfolio, const TotalsOptions& options) {
  TotalsOutcome outcome;
  outcome.Problem = ValidatePortfolio(portfolio);
  if (outcome.Problem) return outcome;
  for (int curve = 1; curve <= 2; ++curve) {
    const TotalMoments moments = ExactMoments(portfolio, curve);
    // A curve without terms has PAny 0, which would make Lowest 0 and LatticeTotal divide by it.
    // Totals may therefore hold curve 2 alone, at index 0.
    if (moments.Prospects == 0) continue;
    outcome.Totals.push_back(options.Method == TotalsMethod::kLattice
                                 ? LatticeTotal(portfolio, curve, moments, options)
                                 : MonteCarloTotal(portfolio, curve, moments, options));
  }
  return outcome;
}

}  // namespace dorvak
