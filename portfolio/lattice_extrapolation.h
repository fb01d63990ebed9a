// Three lattice passes at steps h, 2h and 4h read as one estimate whose
// error falls with the square of the step, amount by amount; and the
// amounts of an estimate chosen by their size, to be read from other passes.
#pragma once

#include <array>   // for array
#include <vector>  // for vector

#include "portfolio/totals.h"

namespace dorvak {

// The passes at h, h2 = 2h and h4 = 4h extrapolated, with the largest
// error of an amount as EstimatedError.
TotalEstimates Extrapolated(const TotalEstimates& h, const TotalEstimates& h2,
                            const TotalEstimates& h4);

// The largest change of a fractile or curve point between two estimates,
// relative to the amount, or to a tenth of the SD below it.
double LargestChange(const TotalEstimates& a, const TotalEstimates& b);

// Amounts of an estimate (its fractiles and curve points) chosen by their size.
struct AmountMask {
  std::array<bool, kFractiles> uncond{}, cond{};
  std::array<bool, kCurvePoints> curve{};
};
AmountMask AtOrBelow(const TotalEstimates& total, double x);
// a with its amounts where the mask is `where` taken from b.
TotalEstimates Replaced(TotalEstimates a, const TotalEstimates& b, const AmountMask& mask,
                        bool where = true);
// The error of three passes' extrapolation on the amounts the mask leaves
// out (those it holds stay as in the finest pass, which changes none).
double ErrorOutside(const std::vector<TotalEstimates>& three, const AmountMask& mask,
                    bool where = true);

}  // namespace dorvak
