// The least amounts of a total that may be 0, read from a window of their
// own over the bottom at a finer step, refined apart from the whole lattice.
#pragma once

#include <cstddef>     // for size_t
#include <functional>  // for function
#include <optional>    // for optional
#include <vector>      // for vector

#include "portfolio/lattice_extrapolation.h"
#include "portfolio/totals.h"

namespace dorvak {

// A total that may be 0 holds its least amounts near 0, where they are read
// to a share of the SD and the structure of its small terms is finest:
// where they alone keep the error above the target, they are read from a
// window of their own over the bottom, of a quarter of the step, far
// smaller than the whole one and refined apart from it.
class BottomWindow {
 public:
  // Three passes at h, 2h and 4h of a window from 0 of the size given.
  using Passes = std::function<std::vector<TotalEstimates>(double h, std::size_t size)>;
  // One pass of a window from 0 of step h and the size given.
  using Pass = std::function<TotalEstimates(double h, std::size_t size)>;

  // None where the amounts that keep the error above the target reach too
  // far up. three: the whole lattice's passes at step, 2 step, 4 step, each
  // holding no more than high; passes_at gives such passes.
  static std::optional<BottomWindow> For(const std::vector<TotalEstimates>& three, double step,
                                         double high, bool predicted, const Passes& passes_at);

  // The whole lattice's passes with the amounts near 0 read from here.
  TotalEstimates Combined(const std::vector<TotalEstimates>& whole) const;

  // Halves the step where the error of the amounts read here is above the
  // target; false where the window would not fit.
  bool Refined(const Pass& pass_at);

  // Whether the whole lattice's error of the other amounts is above the target.
  bool RestAboveTarget(const std::vector<TotalEstimates>& whole) const;

 private:
  double below_ = 0;  // the amounts up to this are read here
  AmountMask amounts_;
  double step_ = 0;
  std::size_t size_ = 0;
  std::vector<TotalEstimates> three_;
};

}  // namespace dorvak
