/*
 * Evaluates the series in place by Horner's rule, the widest register form first and the scalar
 * loop for what it leaves.
 */
#include "portfolio/series_expm1.h"

#include "portfolio/processor_vectors.h"
#include "portfolio/series_expm1_simd.h"

namespace dorvak {

namespace {

int Lanes() {
  const ProcessorVectors& has = ThisProcessor();
  return has.avx512f ? 8 : has.avx2 ? 4 : 1;
}

}  // namespace

void SeriesExpm1OneAtATime(double* x, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const double v = x[i];
    double p = kSeriesExpm1Terms[0];
    for (std::size_t j = 1; j < 12; ++j) p = p * v + kSeriesExpm1Terms[j];
    // No constant 1 is ever added, so tiny arguments keep their relative accuracy.
    x[i] = p * v;
  }
}

void SeriesExpm1Of(double* x, std::size_t n) {
  std::size_t i = 0;
#if defined(DORVAK_SIMD_KERNELS)
  if (Lanes() == 8) i = avx512::SeriesExpm1Of(x, n);
  if (Lanes() == 4) i = avx2::SeriesExpm1Of(x, n);
#endif
  // With n = 11 and eight lanes, i is 8 and three remain; without vector routines, all n.
  SeriesExpm1OneAtATime(x + i, n - i);
}

}  // namespace dorvak
