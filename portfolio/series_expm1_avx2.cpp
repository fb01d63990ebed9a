// Built with -mavx2 (nothing inline that other files share): four
// arguments at a time, each operation the one-at-a-time form's.
#include "portfolio/series_expm1_simd.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace dorvak::avx2 {

std::size_t SeriesExpm1Of(double* x, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d v = _mm256_loadu_pd(x + i);
    __m256d p = _mm256_set1_pd(kSeriesExpm1Terms[0]);
    for (std::size_t j = 1; j < 12; ++j)
      p = _mm256_add_pd(_mm256_mul_pd(p, v), _mm256_set1_pd(kSeriesExpm1Terms[j]));
    _mm256_storeu_pd(x + i, _mm256_mul_pd(p, v));
  }
  return i;
}

}  // namespace dorvak::avx2

#endif
