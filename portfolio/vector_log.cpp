/*
 * Takes logarithms over an array in eights where the processor has AVX-512, then in pairs, then
 * singly, each stage going on from the index the last one reached.
 */
#include "portfolio/vector_log.h"

#include <sleef.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "portfolio/processor_vectors.h"
#include "portfolio/vector_log_simd.h"

namespace dorvak {

void LogOf(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
#if defined(DORVAK_SIMD_KERNELS)
  if (ThisProcessor().avx512f) i = avx512::LogOf(x, out, n);
#endif
#if defined(__SSE2__)
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, Sleef_cinz_logd2_u10sse2(_mm_loadu_pd(x + i)));
#endif
  for (; i < n; ++i) out[i] = Sleef_cinz_logd1_u10purec(x[i]);
}

}  // namespace dorvak
