// The two ways of computing a total's distribution (see totals.h).
#pragma once

#include <cstddef>     // for size_t
#include <functional>  // for function
#include <variant>     // for variant

#include "portfolio/totals.h"

namespace dorvak {

// Exceedance probabilities the estimates read the distribution at: the
// seven fractiles unconditionally and given a positive total, and the 70
// curve points.
struct ExceedanceLevels {
  std::array<double, kFractiles> Uncond{};  // > PAny where the fractile is 0
  std::array<double, kFractiles> Cond{};
  std::array<double, kCurvePoints> Curve{};
  std::array<bool, kCurvePoints> CurveKept{};  // false: repeats the point before
  double Lowest = 1;                           // the smallest level read
};
ExceedanceLevels LevelsFor(double p_any);

// Told how many terms of the current pass (or draw) are done.
using ProgressReport = std::function<void(std::size_t terms_done)>;

// A term whose moments do not fit a double (an amount or a spread too wide
// for any total to be held to its accuracy), or -1.
int TermBeyondAccuracy(const Portfolio& portfolio, int curve);

// The total of one curve's terms below play (kNoPlay: all of them); a play's
// total counts its chance and its enclosing plays'. Refused (kBeyondAccuracy)
// when the lattice it needs would not fit.
using LatticeOutcome = std::variant<TotalEstimates, PortfolioProblem>;
LatticeOutcome LatticeTotal(const Portfolio& portfolio, int curve, int play,
                            const TotalMoments& moments, const TotalsOptions& options,
                            const ProgressReport& progress);
TotalEstimates MonteCarloTotal(const Portfolio& portfolio, int curve, const TotalMoments& moments,
                               const TotalsOptions& options, const ProgressReport& progress);

// Fills the fractiles and curve of an estimate from a quantile function
// (exceedance probability -> amount) and the moments.
template <typename Quantile>
void FillFromQuantiles(TotalEstimates& total, const TotalMoments& moments, Quantile quantile) {
  total.Prospects = moments.Prospects;
  total.ExpectedSuccesses = moments.ExpectedSuccesses;
  total.PAny = moments.PAny;
  total.Mean = moments.Mean;
  total.SD = moments.SD;
  total.CondMean = moments.CondMean;
  total.CondSD = moments.CondSD;
  const ExceedanceLevels levels = LevelsFor(moments.PAny);
  for (int j = 0; j < kFractiles; ++j) {
    total.UncondF[j] = levels.Uncond[j] < moments.PAny ? quantile(levels.Uncond[j]) : 0;
    total.CondF[j] = quantile(levels.Cond[j]);
  }
  total.UncondMedian = total.UncondF[3];
  total.CondMedian = total.CondF[3];
  for (int k = 0; k < kCurvePoints; ++k) {
    if (levels.CurveKept[k]) {
      total.CurveX[k] = quantile(levels.Curve[k]);
      total.CurveProb[k] = levels.Curve[k];
    } else {
      total.CurveX[k] = total.CurveX[k - 1];
      total.CurveProb[k] = total.CurveProb[k - 1];
    }
  }
}

}  // namespace dorvak
