// The lattice method: every term on one uniform lattice, the sums by FFT.
#include <algorithm>  // for sort, max, min, upper_bound
#include <cmath>      // for ceil, exp, fabs, sqrt
#include <cstdint>    // for int64_t
#include <vector>     // for vector

#include "portfolio/lattice_mass.h"
#include "portfolio/total_methods.h"

namespace dorvak {

namespace {

// Mass the method may misplace in all (tails cut, trims), as a share of the
// smallest exceedance probability read: far below what moves a fractile by
// the target.
constexpr double kMisplacedShare = 1e-8;
constexpr double kCoarseCells = 4096;
constexpr double kCoarseCellsPerGap = 16;
constexpr int kCoarsePasses = 4;
// Room above the highest amount read, so that holding the sums at the top
// cell changes nothing that is read.
constexpr double kTopMargin = 1.1;
// About 64 MB a transform buffer at most.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 22;
// The estimated error the passes aim below, as a share of the target, and
// how many times the step may shrink to get there.
constexpr double kErrorRoom = 0.5;
constexpr double kSmallestGapOfSD = 0.01;
constexpr int kRefinements = 3;

struct LatticePass {
  double step = 0;
  std::int64_t top = 0;
  LatticeMass mass;
};

// Terms whose lognormal F05 spans fewer cells than this (of the step the
// final pass is chosen at) are summed on a lattice this many times finer
// first, and the sum put on the lattice: that takes most of the error of a
// total of many small and large terms. The same terms are narrow in every
// pass that is compared with another, so that the error still falls as the
// square of the step.
constexpr double kNarrowCells = 8;
constexpr int kFineFactor = 2;

LatticePass SumOnLattice(const Portfolio& portfolio, int curve, double step, std::int64_t top,
                         double misplaced, double narrow_below, LatticeConvolver& convolver,
                         LatticeConvolver& fine_convolver) {
  double chances = 0;
  std::size_t parts = 1;
  for (const RiskedTerm& term : portfolio.Terms)
    if (term.Curve == curve) {
      chances += ChanceGivenPlay(portfolio, term);
      ++parts;
    }
  const double tail = std::min(misplaced / (2 * chances), 0.25);
  // Every sum of narrow terms adds one more sum (the coarsened one).
  const double trim =
      misplaced / (4 * static_cast<double>(2 * parts + 3 * portfolio.Plays.size() + 2));
  convolver.Retarget(top, trim);
  fine_convolver.Retarget(top * kFineFactor, trim);
  const double fine_step = step / kFineFactor;
  // The terms of one play, or the unplayed ones.
  auto sum_of = [&](int play, bool& used) {
    PairwiseSum wide(convolver);
    PairwiseSum narrow(fine_convolver);
    bool any_narrow = false;
    used = false;
    for (const RiskedTerm& term : portfolio.Terms) {
      if (term.Curve != curve || term.Play != play) continue;
      used = true;
      const double q = ChanceGivenPlay(portfolio, term);
      if (std::exp(term.Mu + 1.6448536269514722 * term.Sigma) < narrow_below) {
        narrow.Push(AllocateRiskedTerm(q, term.Shift, term.Mu, term.Sigma, fine_step,
                                       top * kFineFactor, tail));
        any_narrow = true;
      } else {
        wide.Push(AllocateRiskedTerm(q, term.Shift, term.Mu, term.Sigma, step, top, tail));
      }
    }
    if (any_narrow) wide.Push(Coarsen(narrow.Finish(), kFineFactor, top));
    return wide.Finish();
  };
  PairwiseSum total(convolver);
  bool used = false;
  LatticeMass unplayed = sum_of(kNoPlay, used);
  if (used) total.Push(std::move(unplayed));
  for (int p = 0; p < static_cast<int>(portfolio.Plays.size()); ++p) {
    LatticeMass works = sum_of(p, used);
    if (!used) continue;
    MixWithZero(works, portfolio.Plays[p].Chance);
    total.Push(std::move(works));
  }
  return {step, top, total.Finish()};
}

// Reads the lattice as a distribution: the exceedance probability at the
// middle between cells is the mass above, linear in between; from 0 to the
// first middle it falls from the exact chance of a positive total.
class LatticeReader {
 public:
  LatticeReader(const LatticePass& pass, double p_any) : pass_(pass), p_any_(p_any) {
    const std::vector<double>& m = pass.mass.Mass;
    above_.assign(m.size(), 0.0);
    double sum = 0;
    for (std::size_t i = m.size(); i-- > 0;) {
      above_[i] = sum;
      sum += m[i];
    }
    // The kernels that keep the variance leave small negative masses; the
    // exceedance read must not rise.
    for (std::size_t i = 1; i < above_.size(); ++i) above_[i] = std::min(above_[i], above_[i - 1]);
  }

  double Quantile(double p) const {
    // above_ does not increase: the first index with above_ <= p.
    const auto it = std::upper_bound(above_.begin(), above_.end(), p,
                                     [](double value, double a) { return a <= value; });
    const std::size_t i = static_cast<std::size_t>(it - above_.begin());
    const double h = pass_.step;
    const double offset = static_cast<double>(pass_.mass.Offset);
    if (i >= above_.size()) return (offset + static_cast<double>(above_.size())) * h;
    const double x1 = (offset + static_cast<double>(i) + 0.5) * h;
    double x0, s0;
    if (i > 0) {
      x0 = x1 - h;
      s0 = above_[i - 1];
    } else if (pass_.mass.Offset == 0) {
      x0 = 0;
      s0 = p_any_;
    } else {
      x0 = x1 - h;
      s0 = 1;
    }
    const double s1 = above_[i];
    if (!(s0 > s1)) return x1;
    return x0 + (x1 - x0) * (s0 - p) / (s0 - s1);
  }

  // The peak of the density of a positive total: the heaviest cell (the
  // mass at 0 taken out), refined by a parabola, where it is not an end.
  std::optional<double> Mode() const {
    std::vector<double> m = pass_.mass.Mass;
    if (pass_.mass.Offset == 0) m[0] -= 1 - p_any_;
    const std::size_t top_index = static_cast<std::size_t>(pass_.top - pass_.mass.Offset);
    std::size_t best = 0;
    for (std::size_t i = 1; i < m.size() && i < top_index; ++i)
      if (m[i] > m[best]) best = i;
    if (best == 0 || best + 1 >= m.size() || best + 1 >= top_index) return std::nullopt;
    const double curvature = m[best - 1] - 2 * m[best] + m[best + 1];
    double shift = 0;
    if (curvature < 0) shift = 0.5 * (m[best - 1] - m[best + 1]) / curvature;
    return (static_cast<double>(pass_.mass.Offset + static_cast<std::int64_t>(best)) + shift) *
           pass_.step;
  }

 private:
  const LatticePass& pass_;
  double p_any_;
  std::vector<double> above_;
};

TotalEstimates EstimatesOf(const LatticePass& pass, int curve, const TotalMoments& moments) {
  TotalEstimates total;
  total.Curve = curve;
  const LatticeReader reader(pass, moments.PAny);
  FillFromQuantiles(total, moments, [&](double p) { return reader.Quantile(p); });
  total.Mode = reader.Mode();
  total.Step = pass.step;
  total.Cells = pass.mass.Mass.size();
  return total;
}

// The smallest gap between neighbouring positive fractiles, conditional
// and unconditional apart (with a positive total nearly certain the two sets
// nearly coincide, and their differences are no gaps).
double SmallestGap(const TotalEstimates& total) {
  const double scale = total.CondF.back();
  double gap = scale;
  for (const auto* f : {&total.UncondF, &total.CondF})
    for (int j = 1; j < kFractiles; ++j) {
      const double d = (*f)[j] - (*f)[j - 1];
      if ((*f)[j - 1] > 0 && d > 1e-9 * scale) gap = std::min(gap, d);
    }
  return gap;
}

// The step that puts enough cells between the fractiles. Near 0 an amount
// is read to a share of the SD, not of itself, so gaps far below the SD
// need no more cells than one of a hundredth of it.
double StepFor(const TotalEstimates& coarse, double cells_per_gap) {
  return std::max(SmallestGap(coarse), kSmallestGapOfSD * coarse.SD) / cells_per_gap;
}

// The highest amount the estimates read.
double HighestRead(const TotalEstimates& total) {
  double high = total.CondF.back();
  for (const double x : total.CurveX) high = std::max(high, x);
  return high;
}

double LargestChange(const TotalEstimates& fine, const TotalEstimates& coarse, double sd) {
  double change = 0;
  auto compare = [&](double a, double b) {
    const double scale = std::max(std::fabs(a), 0.1 * sd);
    if (scale > 0) change = std::max(change, std::fabs(a - b) / scale);
  };
  for (int j = 0; j < kFractiles; ++j) {
    compare(fine.UncondF[j], coarse.UncondF[j]);
    compare(fine.CondF[j], coarse.CondF[j]);
  }
  for (int k = 0; k < kCurvePoints; ++k) compare(fine.CurveX[k], coarse.CurveX[k]);
  return change;
}

std::int64_t CellsTo(double amount, double step) {
  return static_cast<std::int64_t>(std::ceil(amount / step));
}

}  // namespace

TotalEstimates LatticeTotal(const Portfolio& portfolio, int curve, const TotalMoments& moments,
                            const TotalsOptions& options) {
  const double lowest = LevelsFor(moments.PAny).Lowest;
  const double misplaced = kMisplacedShare * lowest;
  // Cantelli's bound: no more than the lowest level read lies above this.
  double high = moments.Mean + moments.SD * std::sqrt((1 - lowest) / lowest) * 1.01;
  double step = high / kCoarseCells;
  LatticeConvolver convolver(0, 0);
  LatticeConvolver fine_convolver(0, 0);
  TotalEstimates coarse;
  for (int pass = 0; pass < kCoarsePasses; ++pass) {
    coarse = EstimatesOf(SumOnLattice(portfolio, curve, step, CellsTo(high, step), misplaced,
                                      kNarrowCells * step, convolver, fine_convolver),
                         curve, moments);
    const double wanted = StepFor(coarse, kCoarseCellsPerGap);
    high = HighestRead(coarse) * kTopMargin + 4 * step;
    if (wanted >= step) break;
    step = wanted / 2;
  }
  step = StepFor(coarse, options.CellsPerGap);
  const double narrow_below = kNarrowCells * step;
  auto run = [&](double h) {
    if (CellsTo(high, h) > kMaxCells) h = high / static_cast<double>(kMaxCells);
    return EstimatesOf(SumOnLattice(portfolio, curve, h, CellsTo(high, h), misplaced, narrow_below,
                                    convolver, fine_convolver),
                       curve, moments);
  };
  TotalEstimates total = run(step);
  if (!options.EstimateError) return total;
  // The error falls as the square of the step: a change of c against the
  // step doubled means an error of about c / 3. Where that is above the
  // target, the step shrinks to meet it with room, a few times at most.
  for (int refinement = 0;; ++refinement) {
    const TotalEstimates check = run(2 * total.Step);
    total.EstimatedError = LargestChange(total, check, moments.SD) / 3;
    if (total.EstimatedError <= kTargetRelativeError * kErrorRoom ||
        refinement == kRefinements || CellsTo(high, total.Step) >= kMaxCells)
      break;
    const double shrink = std::sqrt(kTargetRelativeError * kErrorRoom / total.EstimatedError);
    const TotalEstimates finer = run(total.Step * std::max(shrink * 0.9, 0.25));
    // The coarser of the two passes checks the finer: reuse it.
    const double change = LargestChange(finer, total, moments.SD);
    const double ratio = total.Step / finer.Step;
    total = finer;
    total.EstimatedError = change / (ratio * ratio - 1);
    if (total.EstimatedError <= kTargetRelativeError * kErrorRoom) break;
  }
  return total;
}

}  // namespace dorvak
