// The per-frequency loop of a term's factor multiplied into a product of
// transforms, the inner loop of the lattice: on processors with AVX2 four
// frequencies at a time, in the same operations as one at a time (no fused
// multiply-adds), so that the figures do not depend on the processor.
#pragma once

#include <cstddef>  // for size_t

namespace dorvak {

// A term's factor at frequency w over its value at 0, from its transform S
// at w: F = f0 + fc cos w + i fs sin w + (k0 - kc cos w - i ks sin w) S.
struct TermFactor {
  double K0 = 0, Kc = 0, Ks = 0;
  double F0 = 0, Fc = 0, Fs = 0;
};

// Complex numbers below are interleaved pairs of doubles (re, im), as
// std::complex<double> arrays are laid out; roots[k] = e^(i w_k).

// values[k] *= F(S_k) for k < bins, S_k = spectrum[k].
void MultiplyBySpectrum(const TermFactor& factor, const double* roots, const double* spectrum,
                        std::size_t bins, double* values);

// The same with S_k the transform of a real sequence of 2 half cells taken
// from z, the complex transform of size half of its even cells (the real
// parts) and odd cells (the imaginary parts); bins <= half + 1.
void MultiplyBySplit(const TermFactor& factor, const double* roots, const double* z,
                     std::size_t half, std::size_t bins, double* values);

// The same, one frequency at a time whatever the processor: what the
// register forms give to the bit.
void MultiplyBySpectrumOneAtATime(const TermFactor& factor, const double* roots,
                                  const double* spectrum, std::size_t bins, double* values);
void MultiplyBySplitOneAtATime(const TermFactor& factor, const double* roots, const double* z,
                               std::size_t half, std::size_t bins, double* values);

}  // namespace dorvak
