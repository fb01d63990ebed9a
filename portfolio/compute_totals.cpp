#include <algorithm>  // for min
#include <cmath>      // for exp, isfinite
#include <variant>    // for get_if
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

int TermBeyondAccuracy(const Portfolio& portfolio, int curve) {
  // The second moment of the widest term, and of the total: both must fit.
  int widest = -1;
  double widest_square = 0, squares = 0;
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& t = portfolio.Terms[static_cast<std::size_t>(i)];
    if (t.Curve != curve) continue;
    const double mean = t.Shift + std::exp(t.Mu + t.Sigma * t.Sigma / 2);
    const double square = t.Shift * t.Shift + std::exp(2 * t.Mu + 2 * t.Sigma * t.Sigma) +
                          2 * t.Shift * (mean - t.Shift);
    if (!std::isfinite(mean) || !std::isfinite(square)) return i;
    squares += square;
    if (widest < 0 || square > widest_square) {
      widest = i;
      widest_square = square;
    }
  }
  // Room for the sums the methods form from them.
  return std::isfinite(squares * 1e6) ? -1 : widest;
}

TotalsOutcome ComputeTotals(const Portfolio& portfolio, const TotalsOptions& options) {
  TotalsOutcome outcome;
  outcome.Problem = ValidatePortfolio(portfolio);
  if (outcome.Problem) return outcome;
  int totals = 0;
  for (int curve = 1; curve <= 2; ++curve) {
    const int beyond = TermBeyondAccuracy(portfolio, curve);
    if (beyond >= 0) {
      outcome.Problem = PortfolioProblem{PortfolioError::kBeyondAccuracy, beyond, -1};
      return outcome;
    }
    for (const RiskedTerm& term : portfolio.Terms)
      if (term.Curve == curve) {
        ++totals;
        break;
      }
  }
  int index = 0;
  for (int curve = 1; curve <= 2; ++curve) {
    const TotalMoments moments = ExactMoments(portfolio, curve);
    if (moments.Prospects == 0) continue;
    ++index;
    const auto terms = static_cast<double>(moments.Prospects);
    if (options.Method == TotalsMethod::kMonteCarlo) {
      const ProgressReport progress = [&](std::size_t done) {
        if (options.Progress)
          options.Progress->Sampling(index, totals, static_cast<double>(done) / terms,
                                     options.Samples);
      };
      outcome.Totals.push_back(MonteCarloTotal(portfolio, curve, moments, options, progress));
      continue;
    }
    const ProgressReport progress = [&](std::size_t done) {
      if (options.Progress)
        options.Progress->Summing(index, totals, std::min(static_cast<double>(done) / terms, 1.0));
    };
    auto total = LatticeTotal(portfolio, curve, kNoPlay, moments, options, progress);
    if (const auto* problem = std::get_if<PortfolioProblem>(&total)) {
      outcome.Problem = *problem;
      outcome.Totals.clear();
      return outcome;
    }
    outcome.Totals.push_back(std::get<TotalEstimates>(std::move(total)));
  }
  return outcome;
}

}  // namespace dorvak
