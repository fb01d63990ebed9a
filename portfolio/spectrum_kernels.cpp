#include "portfolio/spectrum_kernels.h"

#include "portfolio/spectrum_kernels_avx2.h"

namespace dorvak {

namespace {

bool HasAvx2() {
#if defined(DORVAK_AVX2_KERNELS)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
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

}  // namespace

void MultiplyBySpectrum(const TermFactor& factor, const double* roots, const double* spectrum,
                        std::size_t bins, double* values) {
  std::size_t k = 0;
#if defined(DORVAK_AVX2_KERNELS)
  if (HasAvx2()) k = avx2::MultiplyBySpectrum(factor, roots, spectrum, 0, bins, values);
#endif
  for (; k < bins; ++k)
    MultiplyBin(factor, roots[2 * k], roots[2 * k + 1], spectrum[2 * k], spectrum[2 * k + 1],
                values + 2 * k);
}

void MultiplyBySplit(const TermFactor& factor, const double* roots, const double* z,
                     std::size_t half, std::size_t bins, double* values) {
  const auto scalar = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      double sr, si;
      SplitAt(roots, z, half, k, sr, si);
      MultiplyBin(factor, roots[2 * k], roots[2 * k + 1], sr, si, values + 2 * k);
    }
  };
  if (!HasAvx2() || bins < 2) {
    scalar(0, bins);
    return;
  }
  // Frequencies 0 and half pair with themselves: those one at a time.
  scalar(0, 1);
  std::size_t k = 1;
#if defined(DORVAK_AVX2_KERNELS)
  k = avx2::MultiplyBySplit(factor, roots, z, half, 1, bins < half ? bins : half, values);
#endif
  scalar(k, bins);
}

}  // namespace dorvak
