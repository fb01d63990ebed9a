#include "portfolio/spectrum_kernels.h"

#include <gtest/gtest.h>

#include <cmath>    // for cos, sin, cosh, sinh, abs
#include <complex>  // for complex, polar
#include <cstddef>  // for size_t
#include <random>   // for mt19937_64, uniform_real_distribution
#include <vector>   // for vector

namespace dorvak {
namespace {

using Complex = std::complex<double>;

const double* Doubles(const std::vector<Complex>& v) {
  return reinterpret_cast<const double*>(v.data());
}
double* Doubles(std::vector<Complex>& v) { return reinterpret_cast<double*>(v.data()); }

// A real sequence of n = 2 half cells, its half-size complex form z (even
// cells the real parts, odd cells the imaginary parts) and z's transform.
struct Sequence {
  std::vector<double> cells;
  std::vector<Complex> z_transform;
  std::vector<Complex> roots;  // e^(i 2 pi k / n), k = 0 ... half
};

Sequence Drawn(std::size_t half, std::mt19937_64& random) {
  std::uniform_real_distribution<double> u(-1, 1);
  const std::size_t n = 2 * half;
  const double pi = 3.14159265358979323846;
  Sequence s;
  for (std::size_t c = 0; c < n; ++c) s.cells.push_back(u(random));
  for (std::size_t k = 0; k < half; ++k) {
    Complex sum = 0;
    for (std::size_t j = 0; j < half; ++j)
      sum += Complex{s.cells[2 * j], s.cells[2 * j + 1]} *
             std::polar(1.0, -2 * pi * static_cast<double>(k * j) / static_cast<double>(half));
    s.z_transform.push_back(sum);
  }
  for (std::size_t k = 0; k <= half; ++k)
    s.roots.push_back(std::polar(1.0, 2 * pi * static_cast<double>(k) / static_cast<double>(n)));
  return s;
}

// The factor by its definition, in complex arithmetic.
Complex FactorAt(const TermFactor& f, Complex root, Complex transform) {
  const Complex linear = f.F0 + f.Fc * root.real() + Complex{0, f.Fs * root.imag()};
  const Complex kernel = f.K0 - f.Kc * root.real() - Complex{0, f.Ks * root.imag()};
  return linear + kernel * transform;
}

const TermFactor kFactor{0.91, 0.3, 0.27, 0.12, 0.05, 0.04};

// The register forms take frequencies 4 or 8 at a time, reading the
// half-size transform from both ends: every count of frequencies, a block
// and what is left, against one at a time to the bit and against the
// factor by its definition from a direct transform of the real cells.
TEST(SpectrumKernels, EveryCountOfFrequenciesGivesTheSameBitsAsOneAtATime) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const std::size_t half : {1, 2, 3, 4, 5, 8, 9, 12, 16, 17, 33, 40}) {
    const Sequence s = Drawn(half, random);
    const std::size_t n = 2 * half;
    for (std::size_t bins = 0; bins <= half + 1; ++bins) {
      std::vector<Complex> product(bins), spectrum(bins);
      for (std::size_t k = 0; k < bins; ++k) {
        product[k] = {u(random), u(random)};
        spectrum[k] = {u(random), u(random)};
      }
      std::vector<Complex> split = product, split_one = product;
      MultiplyBySplit(kFactor, Doubles(s.roots), Doubles(s.z_transform), half, bins,
                      Doubles(split));
      MultiplyBySplitOneAtATime(kFactor, Doubles(s.roots), Doubles(s.z_transform), half, bins,
                                Doubles(split_one));
      std::vector<Complex> direct = product, direct_one = product;
      MultiplyBySpectrum(kFactor, Doubles(s.roots), Doubles(spectrum), bins, Doubles(direct));
      MultiplyBySpectrumOneAtATime(kFactor, Doubles(s.roots), Doubles(spectrum), bins,
                                   Doubles(direct_one));
      for (std::size_t k = 0; k < bins; ++k) {
        SCOPED_TRACE(testing::Message() << "half " << half << ", bins " << bins << ", k " << k);
        EXPECT_EQ(split[k], split_one[k]);
        EXPECT_EQ(direct[k], direct_one[k]);
        Complex transform = 0;
        for (std::size_t c = 0; c < n; ++c)
          transform += s.cells[c] * std::pow(std::conj(s.roots[k]), static_cast<double>(c));
        EXPECT_LT(std::abs(split[k] - product[k] * FactorAt(kFactor, s.roots[k], transform)),
                  1e-12 * static_cast<double>(n));
        EXPECT_LT(std::abs(direct[k] - product[k] * FactorAt(kFactor, s.roots[k], spectrum[k])),
                  1e-14);
      }
    }
  }
}

}  // namespace
}  // namespace dorvak
