#include "portfolio/bottom_window.h"

#include <algorithm>  // for max, sort
#include <cmath>      // for ceil
#include <utility>    // for move

#include "portfolio/lattice_limits.h"
#include "portfolio/lattice_transform.h"

namespace dorvak {

namespace {

constexpr double kRoom = kTargetRelativeError * kErrorRoom;
// How much finer than the whole lattice's its step may be, and the share
// of the room its first passes aim at (too fine a window costs its cells
// at every pass; too coarse, a halving of a window that is small).
constexpr std::size_t kLeastBottomRatio = 2;
constexpr std::size_t kMostBottomRatio = 64;
constexpr double kBottomShare = 0.5;
// Where the whole lattice's step is not predicted, a quarter of it: there
// the rest's error just above the window can stand above its estimate
// (1.3e-5 against 1.0e-5 in a play's total beside a finer run), and a
// window no finer keeps the error stated above it.
constexpr std::size_t kUnpredictedRatio = 4;

}  // namespace

std::optional<BottomWindow> BottomWindow::For(const std::vector<TotalEstimates>& three, double step,
                                              double high, bool predicted,
                                              const Passes& passes_at) {
  std::vector<double> amounts(three[0].CurveX.begin(), three[0].CurveX.end());
  amounts.insert(amounts.end(), three[0].CondF.begin(), three[0].CondF.end());
  amounts.insert(amounts.end(), three[0].UncondF.begin(), three[0].UncondF.end());
  std::sort(amounts.begin(), amounts.end());
  // The least amount below which, read apart, the rest is within the target.
  double below = -1;
  for (const double x : amounts)
    if (ErrorOutside(three, AtOrBelow(three[0], x)) <= kRoom) {
      below = x;
      break;
    }
  auto top_for = [&](double x) { return x * kTopMargin + 16 * step; };
  // With every amount read to a share of the SD, where their error
  // wanders most, unless a far tail makes the SD too wide for that.
  if (below >= 0 && top_for(kLowEndOfSD * three[0].SD) * 8 <= high)
    below = std::max(below, kLowEndOfSD * three[0].SD);
  const double top = top_for(below);
  if (below < 0 || top * 8 > high) return std::nullopt;
  BottomWindow bottom;
  bottom.below_ = below;
  bottom.amounts_ = AtOrBelow(three[0], below);
  // Its step a power of two finer than the whole lattice's, as puts the
  // error of its amounts there, falling as the square of the step, at a
  // share of the room.
  const double error_here = ErrorOutside(three, bottom.amounts_, false);
  const std::size_t cells = TransformSizeAtLeast(static_cast<std::size_t>(std::ceil(top / step)) + 3);
  std::size_t finer = predicted ? kLeastBottomRatio : kUnpredictedRatio;
  while (predicted && finer < kMostBottomRatio && cells * finer * 2 <= kMaxCells &&
         error_here > kBottomShare * kRoom * static_cast<double>(finer * finer))
    finer *= 2;
  if (cells * finer > kMaxCells) return std::nullopt;
  bottom.step_ = step / static_cast<double>(finer);
  bottom.size_ = finer * cells;
  bottom.three_ = passes_at(bottom.step_, bottom.size_);
  return bottom;
}

TotalEstimates BottomWindow::Combined(const std::vector<TotalEstimates>& whole) const {
  const std::vector<TotalEstimates>& l = three_;
  TotalEstimates out = Extrapolated(Replaced(whole[0], l[0], amounts_),
                                    Replaced(whole[1], l[1], amounts_),
                                    Replaced(whole[2], l[2], amounts_));
  // A peak near 0 from the finer cells too.
  if (out.Mode && *out.Mode <= below_ && l[0].Mode) out.Mode = l[0].Mode;
  return out;
}

bool BottomWindow::Refined(const Pass& pass_at) {
  if (ErrorOutside(three_, amounts_, false) <= kRoom) return true;
  if (size_ * 2 > kMaxCells) return false;
  step_ /= 2;
  size_ *= 2;
  TotalEstimates fine = pass_at(step_, size_);
  three_ = {std::move(fine), std::move(three_[0]), std::move(three_[1])};
  return true;
}

bool BottomWindow::RestAboveTarget(const std::vector<TotalEstimates>& whole) const {
  return ErrorOutside(whole, amounts_) > kRoom;
}

}  // namespace dorvak
