/*
 * Computes e^x and e^x - 1 over an array, the bulk in the widest registers at hand and the rest in
 * narrower steps. The stages share the index i: each starts where the one before stopped, so an
 * element is computed once.
 */
#include "portfolio/vector_exp.h"

#include <sleef.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "portfolio/processor_vectors.h"
#include "portfolio/vector_exp_simd.h"

namespace dorvak {

namespace {

// The widest registers the processor has: 8 doubles (AVX-512), 4 (AVX), 2
// (SSE2, on every x86-64), else one at a time.
int Lanes() {
  const ProcessorVectors& has = ThisProcessor();
#if defined(__SSE2__)
  return has.avx512f ? 8 : has.avx ? 4 : 2;
#else
  return has.avx512f ? 8 : has.avx ? 4 : 1;
#endif
}

}  // namespace

void ExpOf(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
#if defined(DORVAK_SIMD_KERNELS)
  // At most one of the two calls runs, so the second cannot overwrite the first's count. With 8
  // lanes and n = 15 it does 8, the pairs 6 and the last loop 1.
  if (Lanes() == 8) i = avx512::ExpOf(x, out, n);
  if (Lanes() == 4) i = avx::ExpOf(x, out, n);
#endif
#if defined(__SSE2__)
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, Sleef_cinz_expd2_u10sse2(_mm_loadu_pd(x + i)));
#endif
  for (; i < n; ++i) out[i] = Sleef_cinz_expd1_u10purec(x[i]);
}

void Expm1Of(const double* x, double* out, std::size_t n) {
  std::size_t i = 0;
#if defined(DORVAK_SIMD_KERNELS)
  if (Lanes() == 8) i = avx512::Expm1Of(x, out, n);
  if (Lanes() == 4) i = avx::Expm1Of(x, out, n);
#endif
#if defined(__SSE2__)
  for (; i + 2 <= n; i += 2)
    _mm_storeu_pd(out + i, Sleef_cinz_expm1d2_u10sse2(_mm_loadu_pd(x + i)));
#endif
  for (; i < n; ++i) out[i] = Sleef_cinz_expm1d1_u10purec(x[i]);
}

}  // namespace dorvak
