// log(x) over arrays, by SLEEF's vector routines of the family that gives
// the same bits on every processor, whichever registers it has (SSE2 or
// AVX-512, and one at a time): within 1 ulp.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak {

void LogOf(const double* x, double* out, std::size_t n);

}  // namespace dorvak
