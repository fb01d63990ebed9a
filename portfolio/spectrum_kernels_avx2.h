// The AVX2 forms of the loops of spectrum_kernels.h, built with -mavx2 on
// x86-64 only and called only where the processor has AVX2. Each takes the
// frequencies from .. from + 4 m - 1 for the largest m that fits below to
// and returns from + 4 m; the split form needs 1 <= from and to <= half.
#pragma once

#include <cstddef>  // for size_t

#include "portfolio/spectrum_kernels.h"

namespace dorvak::avx2 {

std::size_t MultiplyBySpectrum(const TermFactor& factor, const double* roots,
                               const double* spectrum, std::size_t from, std::size_t to,
                               double* values);
std::size_t MultiplyBySplit(const TermFactor& factor, const double* roots, const double* z,
                            std::size_t half, std::size_t from, std::size_t to, double* values);

}  // namespace dorvak::avx2
