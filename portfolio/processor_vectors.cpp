/*
 * Asks the processor once, on the first call, which vector extensions it supports; without
 * DORVAK_SIMD_KERNELS the flags keep their defaults.
 */
#include "portfolio/processor_vectors.h"

namespace dorvak {

const ProcessorVectors& ThisProcessor() {
  static const ProcessorVectors vectors = [] {
    ProcessorVectors v;
#if defined(DORVAK_SIMD_KERNELS)
    v.avx = __builtin_cpu_supports("avx");
    v.avx2 = __builtin_cpu_supports("avx2");
    v.avx512f = __builtin_cpu_supports("avx512f");
#endif
    return v;
  }();
  return vectors;
}

}  // namespace dorvak
