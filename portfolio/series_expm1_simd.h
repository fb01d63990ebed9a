// The AVX2 and AVX-512 forms of SeriesExpm1Of, built with -mavx2 or
// -mavx512f on x86-64 only and called only where the processor has it:
// each does the first w m arguments, w the lanes of a register (4 or 8)
// and m the most that fit in n, and returns w m.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak::avx2 {
std::size_t SeriesExpm1Of(double* x, std::size_t n);
}  // namespace dorvak::avx2

namespace dorvak::avx512 {
std::size_t SeriesExpm1Of(double* x, std::size_t n);
}  // namespace dorvak::avx512

namespace dorvak {
// 1 / 12!, 1 / 11!, ..., 1 / 1!, Horner's coefficients from the highest.
inline constexpr double kSeriesExpm1Terms[12] = {
    1.0 / 479001600, 1.0 / 39916800, 1.0 / 3628800, 1.0 / 362880, 1.0 / 40320, 1.0 / 5040,
    1.0 / 720,       1.0 / 120,      1.0 / 24,      1.0 / 6,      1.0 / 2,     1.0};
}  // namespace dorvak
