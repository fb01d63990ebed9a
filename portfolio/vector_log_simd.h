// The AVX-512 form of LogOf, built with -mavx512f on x86-64 only and called
// only where the processor has it: the first 8 m of n, returning 8 m.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak::avx512 {
std::size_t LogOf(const double* x, double* out, std::size_t n);
}  // namespace dorvak::avx512
