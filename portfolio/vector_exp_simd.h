// The AVX and AVX-512 forms of vector_exp.h, built with -mavx or -mavx512f
// on x86-64 only and called only where the processor has them; each does
// the largest multiple of its register's doubles (4 or 8) at most n and
// returns how many it did.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak::avx {
std::size_t ExpOf(const double* x, double* out, std::size_t n);
std::size_t Expm1Of(const double* x, double* out, std::size_t n);
}  // namespace dorvak::avx

namespace dorvak::avx512 {
std::size_t ExpOf(const double* x, double* out, std::size_t n);
std::size_t Expm1Of(const double* x, double* out, std::size_t n);
}  // namespace dorvak::avx512
