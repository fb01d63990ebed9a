// Built with -mavx512f (and nothing inline that other files share, so that
// no AVX-512 code can stand in for theirs). Eight frequencies k ... k + 7 at
// a time, their real and imaginary parts in separate registers in the order
// k, k + 4, k + 1, k + 5, ... that unpacking pairs gives; every operation is
// the one-at-a-time form's, in its order.
#include "portfolio/spectrum_kernels_simd.h"

#if defined(__AVX512F__)

#if defined(__GNUC__) && !defined(__clang__)
// g++ 12 takes the undefined register that unpacking starts from for a
// variable used before it is set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstdint>  // for INT64_MIN

namespace dorvak::avx512 {

namespace {

struct Factor {
  __m512d k0, kc, ks, f0, fc, fs;
};

inline Factor Broadcast(const TermFactor& f) {
  return {_mm512_set1_pd(f.K0), _mm512_set1_pd(f.Kc), _mm512_set1_pd(f.Ks),
          _mm512_set1_pd(f.F0), _mm512_set1_pd(f.Fc), _mm512_set1_pd(f.Fs)};
}

inline __m512d Negated(__m512d x) {
  return _mm512_castsi512_pd(
      _mm512_xor_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(INT64_MIN)));
}

// Real and imaginary parts of eight complex numbers from p.
inline void Load(const double* p, __m512d& re, __m512d& im) {
  const __m512d a = _mm512_loadu_pd(p), b = _mm512_loadu_pd(p + 8);
  re = _mm512_unpacklo_pd(a, b);
  im = _mm512_unpackhi_pd(a, b);
}

inline void Store(double* p, __m512d re, __m512d im) {
  _mm512_storeu_pd(p, _mm512_unpacklo_pd(re, im));
  _mm512_storeu_pd(p + 8, _mm512_unpackhi_pd(re, im));
}

// The four complex numbers of a register in reverse order.
inline __m512d Reversed(__m512d x) { return _mm512_shuffle_f64x2(x, x, 0x1B); }

inline void MultiplyBins(const Factor& f, const double* roots, __m512d sr, __m512d si,
                         double* values) {
  __m512d cr, ci, vr, vi;
  Load(roots, cr, ci);
  Load(values, vr, vi);
  const __m512d kr = _mm512_sub_pd(f.k0, _mm512_mul_pd(f.kc, cr));
  const __m512d ki = _mm512_mul_pd(Negated(f.ks), ci);
  const __m512d fr = _mm512_add_pd(_mm512_sub_pd(_mm512_mul_pd(kr, sr), _mm512_mul_pd(ki, si)),
                                   _mm512_add_pd(f.f0, _mm512_mul_pd(f.fc, cr)));
  const __m512d fi = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(kr, si), _mm512_mul_pd(ki, sr)),
                                   _mm512_mul_pd(f.fs, ci));
  Store(values, _mm512_sub_pd(_mm512_mul_pd(vr, fr), _mm512_mul_pd(vi, fi)),
        _mm512_add_pd(_mm512_mul_pd(vr, fi), _mm512_mul_pd(vi, fr)));
}

}  // namespace

std::size_t MultiplyBySpectrum(const TermFactor& factor, const double* roots,
                               const double* spectrum, std::size_t from, std::size_t to,
                               double* values) {
  const Factor f = Broadcast(factor);
  std::size_t k = from;
  for (; k + 8 <= to; k += 8) {
    __m512d sr, si;
    Load(spectrum + 2 * k, sr, si);
    MultiplyBins(f, roots + 2 * k, sr, si, values + 2 * k);
  }
  return k;
}

std::size_t MultiplyBySplit(const TermFactor& factor, const double* roots, const double* z,
                            std::size_t half, std::size_t from, std::size_t to, double* values) {
  const Factor f = Broadcast(factor);
  const __m512d one_half = _mm512_set1_pd(0.5);
  std::size_t k = from;
  for (; k + 8 <= to; k += 8) {
    __m512d zr, zi;
    Load(z + 2 * k, zr, zi);
    // z[half - k - j], j = 0 ... 7: the eight below half - k + 1 reversed.
    const __m512d first = Reversed(_mm512_loadu_pd(z + 2 * (half - k - 3)));
    const __m512d second = Reversed(_mm512_loadu_pd(z + 2 * (half - k - 7)));
    const __m512d yr = _mm512_unpacklo_pd(first, second);
    const __m512d yi = Negated(_mm512_unpackhi_pd(first, second));
    const __m512d er = _mm512_mul_pd(one_half, _mm512_add_pd(zr, yr));
    const __m512d ei = _mm512_mul_pd(one_half, _mm512_add_pd(zi, yi));
    const __m512d odr = _mm512_mul_pd(one_half, _mm512_sub_pd(zi, yi));
    const __m512d odi = Negated(_mm512_mul_pd(one_half, _mm512_sub_pd(zr, yr)));
    __m512d c, s;
    Load(roots + 2 * k, c, s);
    s = Negated(s);
    const __m512d sr =
        _mm512_sub_pd(_mm512_add_pd(er, _mm512_mul_pd(c, odr)), _mm512_mul_pd(s, odi));
    const __m512d si =
        _mm512_add_pd(_mm512_add_pd(ei, _mm512_mul_pd(c, odi)), _mm512_mul_pd(s, odr));
    MultiplyBins(f, roots + 2 * k, sr, si, values + 2 * k);
  }
  return k;
}

}  // namespace dorvak::avx512

#endif
