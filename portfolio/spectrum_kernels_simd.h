// The AVX2 and AVX-512 forms of the loops of spectrum_kernels.h, built
// with -mavx2 or -mavx512f on x86-64 only and called only where the
// processor has it. Each takes the frequencies from ... from + w m - 1, w
// the frequencies a register holds (4 or 8) and m the most that fit below
// to, and returns from + w m; the split form needs 1 <= from and to <= half.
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

namespace dorvak::avx512 {

std::size_t MultiplyBySpectrum(const TermFactor& factor, const double* roots,
                               const double* spectrum, std::size_t from, std::size_t to,
                               double* values);
std::size_t MultiplyBySplit(const TermFactor& factor, const double* roots, const double* z,
                            std::size_t half, std::size_t from, std::size_t to, double* values);

}  // namespace dorvak::avx512
