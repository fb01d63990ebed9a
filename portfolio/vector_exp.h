// e^x and e^x - 1 over arrays, by SLEEF's vector routines of the family
// that gives the same bits on every processor, whichever registers it has
// (SSE2, AVX or AVX-512, and one at a time): within 1 ulp.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak {

void ExpOf(const double* x, double* out, std::size_t n);
void Expm1Of(const double* x, double* out, std::size_t n);

}  // namespace dorvak
