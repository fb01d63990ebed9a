// Built with -mavx2 (and nothing inline that other files share, so that no
// AVX2 code can stand in for theirs). Four frequencies k ... k + 3 at a
// time, their real and imaginary parts in separate registers in the order
// k, k + 2, k + 1, k + 3 that unpacking pairs gives; every operation is the
// one-at-a-time form's, in its order.
#include "portfolio/spectrum_kernels_simd.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace dorvak::avx2 {

namespace {

struct Factor {
  __m256d k0, kc, ks, f0, fc, fs;
};

inline Factor Broadcast(const TermFactor& f) {
  return {_mm256_set1_pd(f.K0), _mm256_set1_pd(f.Kc), _mm256_set1_pd(f.Ks),
          _mm256_set1_pd(f.F0), _mm256_set1_pd(f.Fc), _mm256_set1_pd(f.Fs)};
}

inline __m256d Negated(__m256d x) { return _mm256_xor_pd(x, _mm256_set1_pd(-0.0)); }

// Real and imaginary parts of four complex numbers from p.
inline void Load(const double* p, __m256d& re, __m256d& im) {
  const __m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
  re = _mm256_unpacklo_pd(a, b);
  im = _mm256_unpackhi_pd(a, b);
}

inline void Store(double* p, __m256d re, __m256d im) {
  _mm256_storeu_pd(p, _mm256_unpacklo_pd(re, im));
  _mm256_storeu_pd(p + 4, _mm256_unpackhi_pd(re, im));
}

inline void MultiplyBins(const Factor& f, const double* roots, __m256d sr, __m256d si,
                         double* values) {
  __m256d cr, ci, vr, vi;
  Load(roots, cr, ci);
  Load(values, vr, vi);
  const __m256d kr = _mm256_sub_pd(f.k0, _mm256_mul_pd(f.kc, cr));
  const __m256d ki = _mm256_mul_pd(Negated(f.ks), ci);
  const __m256d fr = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(kr, sr), _mm256_mul_pd(ki, si)),
                                   _mm256_add_pd(f.f0, _mm256_mul_pd(f.fc, cr)));
  const __m256d fi = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(kr, si), _mm256_mul_pd(ki, sr)),
                                   _mm256_mul_pd(f.fs, ci));
  Store(values, _mm256_sub_pd(_mm256_mul_pd(vr, fr), _mm256_mul_pd(vi, fi)),
        _mm256_add_pd(_mm256_mul_pd(vr, fi), _mm256_mul_pd(vi, fr)));
}

}  // namespace

std::size_t MultiplyBySpectrum(const TermFactor& factor, const double* roots,
                               const double* spectrum, std::size_t from, std::size_t to,
                               double* values) {
  const Factor f = Broadcast(factor);
  std::size_t k = from;
  for (; k + 4 <= to; k += 4) {
    __m256d sr, si;
    Load(spectrum + 2 * k, sr, si);
    MultiplyBins(f, roots + 2 * k, sr, si, values + 2 * k);
  }
  return k;
}

std::size_t MultiplyBySplit(const TermFactor& factor, const double* roots, const double* z,
                            std::size_t half, std::size_t from, std::size_t to, double* values) {
  const Factor f = Broadcast(factor);
  const __m256d one_half = _mm256_set1_pd(0.5);
  std::size_t k = from;
  for (; k + 4 <= to; k += 4) {
    __m256d zr, zi;
    Load(z + 2 * k, zr, zi);
    // z[half - k - j], j = 0 ... 3: the four below half - k + 1 reversed.
    const __m256d low = _mm256_loadu_pd(z + 2 * (half - k - 3));
    const __m256d high = _mm256_loadu_pd(z + 2 * (half - k - 1));
    const __m256d first = _mm256_permute2f128_pd(high, high, 1);
    const __m256d second = _mm256_permute2f128_pd(low, low, 1);
    const __m256d yr = _mm256_unpacklo_pd(first, second);
    const __m256d yi = Negated(_mm256_unpackhi_pd(first, second));
    const __m256d er = _mm256_mul_pd(one_half, _mm256_add_pd(zr, yr));
    const __m256d ei = _mm256_mul_pd(one_half, _mm256_add_pd(zi, yi));
    const __m256d odr = _mm256_mul_pd(one_half, _mm256_sub_pd(zi, yi));
    const __m256d odi = Negated(_mm256_mul_pd(one_half, _mm256_sub_pd(zr, yr)));
    __m256d c, s;
    Load(roots + 2 * k, c, s);
    s = Negated(s);
    const __m256d sr =
        _mm256_sub_pd(_mm256_add_pd(er, _mm256_mul_pd(c, odr)), _mm256_mul_pd(s, odi));
    const __m256d si =
        _mm256_add_pd(_mm256_add_pd(ei, _mm256_mul_pd(c, odi)), _mm256_mul_pd(s, odr));
    MultiplyBins(f, roots + 2 * k, sr, si, values + 2 * k);
  }
  return k;
}

}  // namespace dorvak::avx2

#endif
