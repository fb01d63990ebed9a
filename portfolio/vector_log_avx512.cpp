// Built with -mavx512f (nothing inline that other files share).
#include "portfolio/vector_log_simd.h"

#if defined(__AVX512F__)

#include <immintrin.h>
#include <sleef.h>

namespace dorvak::avx512 {

std::size_t LogOf(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8)
    _mm512_storeu_pd(out + i, Sleef_cinz_logd8_u10avx512fnofma(_mm512_loadu_pd(x + i)));
  return i;
}

}  // namespace dorvak::avx512

#endif
