// Built with -mavx (nothing inline that other files share).
#include "portfolio/vector_exp_simd.h"

#if defined(__AVX__)

#include <immintrin.h>
#include <sleef.h>

namespace dorvak::avx {

std::size_t ExpOf(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
  // With n = 11 the loop runs at 0 and 4 and returns 8, leaving three to the caller. The unaligned
  // loads and stores let the arrays start at any double.
  for (; i + 4 <= n; i += 4)
    _mm256_storeu_pd(out + i, Sleef_cinz_expd4_u10avx(_mm256_loadu_pd(x + i)));
  return i;
}

std::size_t Expm1Of(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    _mm256_storeu_pd(out + i, Sleef_cinz_expm1d4_u10avx(_mm256_loadu_pd(x + i)));
  return i;
}

}  // namespace dorvak::avx

#endif
