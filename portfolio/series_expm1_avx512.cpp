// Built with -mavx512f (nothing inline that other files share): eight
// arguments at a time, each operation the one-at-a-time form's.
#include "portfolio/series_expm1_simd.h"

#if defined(__AVX512F__)

#include <immintrin.h>

namespace dorvak::avx512 {

std::size_t SeriesExpm1Of(double* x, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m512d v = _mm512_loadu_pd(x + i);
    __m512d p = _mm512_set1_pd(kSeriesExpm1Terms[0]);
    for (std::size_t j = 1; j < 12; ++j)
      p = _mm512_add_pd(_mm512_mul_pd(p, v), _mm512_set1_pd(kSeriesExpm1Terms[j]));
    _mm512_storeu_pd(x + i, _mm512_mul_pd(p, v));
  }
  return i;
}

}  // namespace dorvak::avx512

#endif
