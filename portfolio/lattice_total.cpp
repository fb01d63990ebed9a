// The lattice method: one product of every term's transform over a window
// of the lattice that holds the total, at three steps h, 2h and 4h, read as
// an error falling with the square of the step.
#include <algorithm>  // for max, min, clamp
#include <cmath>      // for ceil, floor, sqrt
#include <cstdint>    // for int64_t
#include <optional>   // for optional
#include <utility>    // for move
#include <vector>     // for vector

#include "portfolio/bottom_window.h"
#include "portfolio/lattice_extrapolation.h"
#include "portfolio/lattice_limits.h"
#include "portfolio/lattice_plays.h"
#include "portfolio/lattice_reader.h"
#include "portfolio/lattice_summer.h"
#include "portfolio/lattice_transform.h"
#include "portfolio/play_structure.h"
#include "portfolio/total_methods.h"

namespace dorvak {

namespace {

// Mass the method may misplace in all (tails cut), as a share of the
// smallest exceedance probability read: far below what moves a fractile by
// the target.
constexpr double kMisplacedShare = 1e-8;
constexpr double kCoarseCells = 2048;
constexpr double kCoarseCellsPerGap = 16;
constexpr int kCoarsePasses = 4;
// Gaps between fractiles far below the SD need no more cells than one of
// this share of it (see StepFor).
constexpr double kSmallestGapOfSD = 0.01;
// How many times the step may halve to bring the estimated error below the
// room (structure finer than a cell, as a narrow term far above 0 or terms
// far below a cell near 0, converges only as the step itself; each halving
// costs as much as all the passes before it).
constexpr int kRefinements = 8;
// With correlated plays, where a pass costs most, the coarse passes' error
// predicts the fine one's (the two agreed to 10 % on 1,000 prospects): the
// fine step is the one that puts the error predicted at this share of the
// room, no more than half as small as the cells per gap ask and never
// coarser than the coarse passes' (a step too fine costs a pass at that
// step; one too coarse, its halving). Where the amounts near 0 are read
// apart, only the rest's error predicts: theirs, at a hundred times the
// rest's in a play's total, made its step twice as fine as it needed and its
// error end a hundred times below the target.
constexpr double kPredictedShare = 0.7;
constexpr double kLeastShrink = 0.5;
constexpr double kMostGrowth = 8;
// A rule's refinement is judged to fall geometrically where each change is
// at most this share of the one before; the tail beyond the last change
// read falls at the last two's ratio, at least the least share.
constexpr double kLargestScoreRatio = 0.5;
constexpr double kLeastScoreRatio = 0.1;

// The estimates of a total T that is 0 unless a chain of plays of this
// chance works, from a pass of its sum W given that the chain works: P(T >
// x) = chain P(W > x) for x >= 0, so T's amount at level p is W's at p /
// chain.
TotalEstimates EstimatesOf(const LatticePass& pass, int curve, const TotalMoments& moments,
                           double chain) {
  TotalEstimates total;
  total.Curve = curve;
  const LatticeReader reader(pass, std::min(moments.PAny / chain, 1.0));
  FillFromQuantiles(total, moments, [&](double p) { return reader.Quantile(p / chain); });
  total.Mode = reader.Mode();
  total.Step = pass.window.Step;
  total.Cells = pass.mass.size();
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

// The term that stretches the lattice most: the widest.
int WidestTerm(const Portfolio& portfolio, int curve) {
  int widest = -1;
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& t = portfolio.Terms[static_cast<std::size_t>(i)];
    if (t.Curve == curve &&
        (widest < 0 || t.Sigma > portfolio.Terms[static_cast<std::size_t>(widest)].Sigma))
      widest = i;
  }
  return widest;
}

}  // namespace

LatticeOutcome LatticeTotal(const Portfolio& whole, int curve, int play,
                            const TotalMoments& moments, const TotalsOptions& options,
                            const ProgressReport& progress) {
  // Below, the sum given that the chain works (W), read as the total.
  const GivenChain given = GivenChainWorks(whole, curve, play);
  const Portfolio& portfolio = given.Chance < 1 ? given.Given : whole;
  const double chain = given.Chance;
  // Its own (of a chain of small chance, the total's squares underflow).
  const TotalMoments works = chain < 1 ? ExactMoments(portfolio, curve) : moments;
  const LatticePlays tree(portfolio, curve);
  const double root_chance = play == kNoPlay ? 1 : ChainChance(portfolio, play);
  const double lowest = LevelsFor(moments.PAny).Lowest / chain;
  const double misplaced = kMisplacedShare * lowest;
  double chances = 0;
  for (const RiskedTerm& term : portfolio.Terms)
    if (term.Curve == curve) chances += ChanceGivenPlay(portfolio, term);
  const double tail = std::min(misplaced / (2 * chances), 0.25);
  const double low = tree.LowerBound(play, root_chance);
  LatticeTransforms transforms;
  LatticeSummer summer(portfolio, tree, play, root_chance, tail, transforms, progress);
  const PortfolioProblem too_wide{PortfolioError::kBeyondAccuracy, WidestTerm(portfolio, curve), -1};

  // Cantelli's bound: no more than the lowest level read lies above this.
  double high = works.Mean + works.SD * std::sqrt((1 - lowest) / lowest) * 1.01;
  const double cantelli = high;
  double step = (high - low) / kCoarseCells;
  auto cells_for = [&](double h) { return std::ceil(high / h) - std::floor(low / h) + 2; };
  auto pass_at = [&](double h, std::size_t size) {
    return EstimatesOf(summer.Run({WindowFor(low, h, size)})[0], curve, moments, chain);
  };
  // Three passes at h, 2h and 4h.
  auto passes_at = [&](double h, std::size_t size) {
    std::vector<TotalEstimates> out;
    for (const LatticePass& pass : summer.Run({WindowFor(low, h, size), WindowFor(low, 2 * h, size / 2),
                                               WindowFor(low, 4 * h, size / 4)}))
      out.push_back(EstimatesOf(pass, curve, moments, chain));
    return out;
  };
  const bool correlated = tree.LargestLoading() > 0;
  // The sizes of the three passes, each twice the next, so that their plans
  // are shared with the passes of a finer step.
  auto size_at = [&](double h) -> std::size_t {
    const double cells = cells_for(4 * h) + 1;
    if (!(cells * 4 <= static_cast<double>(kMaxCells))) return 0;
    return 4 * TransformSizeAtLeast(static_cast<std::size_t>(cells));
  };
  // Correlated plays: the refinements 0, 1, 2 ... of the rules are read at
  // four times the coarse step, where their changes are those of any finer
  // lattice (on 1,000 prospects in plays of R 0.3 holding plays of R 0.6,
  // 2.58e-5 at the coarse step, 2.58e-5 at twice and 2.48e-5 at four times
  // it), until the changes fall geometrically, each at most kLargestScoreRatio
  // of the one before. A refinement's error is then bounded by the sum of
  // the changes after it, those beyond the last read falling at the last
  // two's ratio (at least kLeastScoreRatio); the cheapest whose bound is
  // below half the target is kept, and the bound is its error. The finest
  // read is never kept on the tail alone: in plays of R 0.9 holding plays of
  // R 0.95, 80 nodes stood 3.5e-5 from 160 where the tail said 2.6e-5.
  // The rules are compared on a window that holds what every rule reads:
  // the coarse passes' window comes from the cheapest rule's reading, which
  // can fall far short of a finer rule's highest amount (one file in a play
  // of R 0.9 read its lowest level at 14,700 where it lies at 18,200), so a
  // rule that reads beyond it sends the comparison to Cantelli's bound. The
  // comparison comes before the last coarse pass where that pass's step is
  // known, so that the pass is read with the rule kept, and may itself be
  // the fine one.
  double score_error = 0;
  double rules_high = 0;   // the highest amount the rule kept reads, with room
  double rules_step = 0;   // the step they were compared at (0: not yet)
  // First up to what the coarse passes read, with room; only where a rule
  // reads beyond that room, again up to Cantelli's bound, which lies two to
  // three times higher and costs as many times the cells.
  enum class Compared { kDone, kTooWide, kReadsAbove };
  auto compare_rules_to = [&](double check_step, double top) -> Compared {
    rules_step = check_step;
    score_error = 0;
    summer.SetScoreRefinement(0);
    const double check_cells = std::ceil(top / check_step) - std::floor(low / check_step) + 2;
    if (!(check_cells <= static_cast<double>(kMaxCells))) return Compared::kTooWide;
    const std::size_t check_size = TransformSizeAtLeast(static_cast<std::size_t>(check_cells));
    const bool bounded = top < cantelli;
    std::vector<TotalEstimates> at_rules{pass_at(check_step, check_size)};
    auto reads_above = [&] {
      return bounded && HighestRead(at_rules.back()) * kTopMargin + 4 * check_step > top;
    };
    if (reads_above()) return Compared::kReadsAbove;
    std::vector<double> changes;  // between refinements k and k + 1
    int kept = -1;
    for (int k = 1; k <= LatticeSummer::Refinements() && kept < 0; ++k) {
      summer.SetScoreRefinement(k);
      at_rules.push_back(pass_at(check_step, check_size));
      if (reads_above()) return Compared::kReadsAbove;
      changes.push_back(LargestChange(at_rules[k - 1], at_rules[k]));
      if (k == LatticeSummer::Refinements()) {
        // No faster fall seen: the finest, its error taken as the last change.
        kept = k;
        score_error = changes.back();
        break;
      }
      if (k < 2) continue;
      const std::size_t last = changes.size() - 1;
      const double ratio = std::max(changes[last] / changes[last - 1], kLeastScoreRatio);
      if (!(ratio <= kLargestScoreRatio)) continue;
      double bound = changes.back() * ratio / (1 - ratio);  // beyond refinement k
      for (int j = k - 1; j >= 0; --j) {
        bound += changes[static_cast<std::size_t>(j)];
        if (!(bound <= kTargetRelativeError * kErrorRoom)) break;
        kept = j;
        score_error = bound;
      }
    }
    summer.SetScoreRefinement(kept);
    rules_high = HighestRead(at_rules[static_cast<std::size_t>(kept)]) * kTopMargin + 4 * check_step;
    return Compared::kDone;
  };
  auto compare_rules = [&](double check_step) -> bool {
    summer.SetCoarseFarPoints(false);
    Compared compared = compare_rules_to(check_step, std::min(high + 4 * check_step, cantelli));
    if (compared == Compared::kReadsAbove) compared = compare_rules_to(check_step, cantelli);
    summer.SetCoarseFarPoints(true);
    return compared == Compared::kDone;
  };
  summer.SetScoreRefinement(0);
  TotalEstimates coarse;
  std::vector<TotalEstimates> coarse_three;
  double coarse_step = step;
  std::size_t coarse_size = 0;
  for (int pass = 0; pass < kCoarsePasses; ++pass) {
    const double cells = cells_for(step);
    if (!(cells <= static_cast<double>(kMaxCells))) return too_wide;
    coarse_step = step;
    coarse_size = TransformSizeAtLeast(static_cast<std::size_t>(cells));
    // A pass after the rules' comparison is sized as a fine one, which it
    // may be.
    if (rules_step == 4 * step) coarse_size = std::max(coarse_size, size_at(step));
    // With correlated plays, read as three passes too (see below).
    coarse_three = correlated ? passes_at(step, coarse_size)
                              : std::vector<TotalEstimates>{pass_at(step, coarse_size)};
    coarse = coarse_three[0];
    const double wanted = StepFor(coarse, kCoarseCellsPerGap);
    high = std::max(HighestRead(coarse) * kTopMargin + 4 * step, rules_high);
    if (wanted >= step) break;
    step = wanted / 2;
    if (correlated && pass + 1 < kCoarsePasses && !compare_rules(4 * step)) return too_wide;
  }
  // Whether the coarse passes were read with the rule kept.
  const bool coarse_kept = rules_step == 4 * coarse_step;
  if (correlated && !coarse_kept) {
    if (!compare_rules(4 * coarse_step)) return too_wide;
    high = std::max(high, rules_high);
  }
  // The error of the coarse passes, read as three at h, 2h and 4h (0: not
  // read).
  double coarse_error = 0, coarse_rest_error = 0;
  if (correlated) {
    // Where the total may be 0, its amounts near 0 may be read from the
    // bottom's own window, refined apart (see BottomWindow): the whole
    // lattice's step is then predicted from the error of the rest.
    const double near_zero = kLowEndOfSD * coarse_three[0].SD;
    coarse_error = Extrapolated(coarse_three[0], coarse_three[1], coarse_three[2]).EstimatedError;
    coarse_rest_error = low == 0 ? ErrorOutside(coarse_three, AtOrBelow(coarse_three[0], near_zero))
                                 : coarse_error;
  }
  step = StepFor(coarse, options.CellsPerGap);
  if (!(step > 0)) return too_wide;
  // The error falls as the square of the step (see kPredictedShare).
  double predicted = 0;
  if (correlated) {
    // The amounts near 0 have a window of their own where its top stays
    // far below the whole lattice's.
    const bool apart =
        low == 0 && (kLowEndOfSD * coarse.SD * kTopMargin + 16 * step) * 8 <= high;
    predicted = (apart ? coarse_rest_error : coarse_error) * (step / coarse_step) * (step / coarse_step);
    const double wanted = kPredictedShare * kTargetRelativeError * kErrorRoom;
    // Where a minimum cuts the sizes, their mass starts at an edge, where
    // the error falls no faster than the step: no coarser than asked.
    const double most = portfolio.Minimum > 0 ? 1 : kMostGrowth;
    const double factor = predicted > 0 ? std::sqrt(wanted / predicted) : most;
    step = std::min(step * std::clamp(factor, kLeastShrink, most), std::max(step, coarse_step));
  }
  std::size_t size = size_at(step);
  if (size == 0) return too_wide;
  // The last coarse passes, read with the rule kept at this step over a
  // window that holds what is read, are the fine ones.
  const bool reuse = correlated && coarse_kept && step == coarse_step && size <= coarse_size;
  if (reuse) size = coarse_size;
  if (!options.EstimateError) {
    TotalEstimates single = pass_at(step, size);
    single.EstimatedError = score_error;
    return single;
  }
  std::vector<TotalEstimates> three = reuse ? coarse_three : passes_at(step, size);
  TotalEstimates total = Extrapolated(three[0], three[1], three[2]);
  std::optional<BottomWindow> bottom;
  if (total.EstimatedError > kTargetRelativeError * kErrorRoom && low == 0) {
    bottom = BottomWindow::For(three, step, high, correlated, passes_at);
    if (bottom) total = bottom->Combined(three);
  }
  for (int refinement = 0; refinement < kRefinements; ++refinement) {
    if (total.EstimatedError <= kTargetRelativeError * kErrorRoom) break;
    if (bottom && !bottom->Refined(pass_at)) break;
    if (!bottom || bottom->RestAboveTarget(three)) {
      if (size * 2 > kMaxCells) break;
      // Halving the step: the passes at 2h and 4h are those at h and 2h.
      step /= 2;
      size *= 2;
      TotalEstimates fine = pass_at(step, size);
      three = {std::move(fine), std::move(three[0]), std::move(three[1])};
    }
    total = bottom ? bottom->Combined(three) : Extrapolated(three[0], three[1], three[2]);
  }
  // Only a lattice that would not fit leaves the error above the target.
  if (total.EstimatedError > kTargetRelativeError && size * 2 > kMaxCells) return too_wide;
  // The grids' last change bounds their error from above; the two errors
  // add (with the step predicted from the rest of the amounts, the
  // lattice's error comes near the room as often as the rules' does).
  total.EstimatedError += score_error;
  return total;
}

}  // namespace dorvak
