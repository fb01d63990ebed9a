// e^x - 1 over an array of small arguments by its series, in AVX2 or
// AVX-512 where the processor has them, in the same operations as one at a
// time (no fused multiply-adds), so that the figures do not depend on the
// processor: far cheaper than a routine good for every argument.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak {

// Arguments up to this in magnitude: the series to x^12 / 12! is then
// within 1e-17 of e^x - 1 relative to it.
inline constexpr double kSeriesExpm1Reach = 0.125;

// x[i] = e^x[i] - 1 for i < n, where every |x[i]| <= kSeriesExpm1Reach.
void SeriesExpm1Of(double* x, std::size_t n);

// The same one at a time whatever the processor: what the register forms
// give to the bit.
void SeriesExpm1OneAtATime(double* x, std::size_t n);

}  // namespace dorvak
