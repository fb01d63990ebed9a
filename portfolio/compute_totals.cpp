#include <algorithm>  // for min
#include "model/lognormal_fit.h"
#include "portfolio/normal_tail.h"
#include "portfolio/play_structure.h"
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
    levels.Cond[j] = FractileProbs[j] * p_any;
    levels.Lowest = std::min(levels.Lowest, levels.Cond[j]);
    if (levels.Uncond[j] < p_any) levels.Lowest = std::min(levels.Lowest, levels.Uncond[j]);
  }
  for (int k = 0; k < kCurvePoints; ++k) {
    const double z = 0.1 * k - 3.9;
    levels.Curve[k] = p_any * NormalUpperTail(z);
    levels.CurveKept[k] = k < kAlwaysKeptPoints || levels.Curve[k] >= kLowestDrawnProb;
    if (levels.CurveKept[k]) levels.Lowest = std::min(levels.Lowest, levels.Curve[k]);
  }
  return levels;
}

namespace {

// The totals of one portfolio, curve 1 before curve 2, each marked as the
// total of the given play (kNoPlay: the portfolio's own).
void AddTotals(const Portfolio& portfolio, int play, const TotalsOptions& options,
               std::vector<TotalEstimates>& into) {
  for (int curve = 1; curve <= 2; ++curve) {
    const TotalMoments moments = ExactMoments(portfolio, curve);
    if (moments.Prospects == 0) continue;
    TotalsOptions own = options;
    // A play's samples are drawn apart from the portfolio's.
    if (play != kNoPlay) own.Seed = PlaySeed(options.Seed, play);
    TotalEstimates total = options.Method == TotalsMethod::kLattice
                               ? LatticeTotal(portfolio, curve, moments, own)
                               : MonteCarloTotal(portfolio, curve, moments, own);
    total.Curve = curve;
    total.Play = play;
    total.Successes = SuccessLaw(portfolio, curve);
    into.push_back(std::move(total));
  }
}

}  // namespace

std::uint64_t PlaySeed(std::uint64_t seed, int play) {
  // splitmix64 of the pair: streams of neighbouring plays and seeds share nothing.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (static_cast<std::uint64_t>(play) + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

TotalsOutcome ComputeTotals(const Portfolio& portfolio, const TotalsOptions& options) {
  TotalsOutcome outcome;
  outcome.Problem = ValidatePortfolio(portfolio);
  if (outcome.Problem) return outcome;
  AddTotals(portfolio, kNoPlay, options, outcome.Totals);
  for (int play = 0; play < static_cast<int>(portfolio.Plays.size()); ++play)
    AddTotals(PlayPortfolio(portfolio, play), play, options, outcome.PlayTotals);
  return outcome;
}

}  // namespace dorvak
