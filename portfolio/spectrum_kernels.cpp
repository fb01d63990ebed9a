#include "portfolio/spectrum_kernels.h"

#include "portfolio/processor_vectors.h"
#include "portfolio/spectrum_kernels_simd.h"

namespace dorvak {

namespace {

// The widest registers the processor has: 8 doubles (AVX-512), 4 (AVX2),
// else none beyond one at a time.
int Lanes() {
  const ProcessorVectors& has = ThisProcessor();
  return has.avx512f ? 8 : has.avx2 ? 4 : 1;
}

// One frequency: (cr, ci) = e^(i w), (sr, si) the term's transform there.
// In real arithmetic: the complex product's checks for infinities cost more
// than the product.
void MultiplyBin(const TermFactor& f, double cr, double ci, double sr, double si, double* v) {
  const double kr = f.K0 - f.Kc * cr, ki = -f.Ks * ci;
  const double fr = kr * sr - ki * si + (f.F0 + f.Fc * cr);
  const double fi = kr * si + ki * sr + f.Fs * ci;
  const double vr = v[0], vi = v[1];
  v[0] = vr * fr - vi * fi;
  v[1] = vr * fi + vi * fr;
}

// The real sequence's transform at k from z: z[k] and conj(z[half - k]), z
// periodic in half; the even cells' transform is their half sum, the odd
// cells' their half difference over i, shifted by a cell.
void SplitAt(const double* roots, const double* z, std::size_t half, std::size_t k, double& sr,
             double& si) {
  const std::size_t j = k == half ? 0 : k;
  const std::size_t r = k == 0 ? 0 : half - k;
  const double zr = z[2 * j], zi = z[2 * j + 1];
  const double yr = z[2 * r], yi = -z[2 * r + 1];
  const double er = 0.5 * (zr + yr), ei = 0.5 * (zi + yi);
  const double odr = 0.5 * (zi - yi), odi = -0.5 * (zr - yr);
  const double c = roots[2 * k], s = -roots[2 * k + 1];
  sr = er + c * odr - s * odi;
  si = ei + c * odi + s * odr;
}

void MultiplyBySplitFrom(const TermFactor& factor, const double* roots, const double* z,
                         std::size_t half, std::size_t from, std::size_t to, double* values) {
  for (std::size_t k = from; k < to; ++k) {
    double sr, si;
    SplitAt(roots, z, half, k, sr, si);
    MultiplyBin(factor, roots[2 * k], roots[2 * k + 1], sr, si, values + 2 * k);
  }
}

}  // namespace

void MultiplyBySpectrumOneAtATime(const TermFactor& factor, const double* roots,
                                  const double* spectrum, std::size_t bins, double* values) {
  for (std::size_t k = 0; k < bins; ++k)
    MultiplyBin(factor, roots[2 * k], roots[2 * k + 1], spectrum[2 * k], spectrum[2 * k + 1],
                values + 2 * k);
}

void MultiplyBySplitOneAtATime(const TermFactor& factor, const double* roots, const double* z,
                               std::size_t half, std::size_t bins, double* values) {
  MultiplyBySplitFrom(factor, roots, z, half, 0, bins, values);
}

void MultiplyBySpectrum(const TermFactor& factor, const double* roots, const double* spectrum,
                        std::size_t bins, double* values) {
  std::size_t k = 0;
#if defined(DORVAK_SIMD_KERNELS)
  if (Lanes() == 8) k = avx512::MultiplyBySpectrum(factor, roots, spectrum, k, bins, values);
  if (Lanes() >= 4) k = avx2::MultiplyBySpectrum(factor, roots, spectrum, k, bins, values);
#endif
  MultiplyBySpectrumOneAtATime(factor, roots + 2 * k, spectrum + 2 * k, bins - k,
                               values + 2 * k);
}

void MultiplyBySplit(const TermFactor& factor, const double* roots, const double* z,
                     std::size_t half, std::size_t bins, double* values) {
  // Frequencies 0 and half pair with themselves: those one at a time.
  std::size_t k = bins < 1 ? bins : 1;
#if defined(DORVAK_SIMD_KERNELS)
  const std::size_t to = bins < half ? bins : half;
  if (Lanes() == 8) k = avx512::MultiplyBySplit(factor, roots, z, half, k, to, values);
  if (Lanes() >= 4) k = avx2::MultiplyBySplit(factor, roots, z, half, k, to, values);
#endif
  MultiplyBySplitFrom(factor, roots, z, half, 0, bins < 1 ? bins : 1, values);
  MultiplyBySplitFrom(factor, roots, z, half, k, bins, values);
}

}  // namespace dorvak
