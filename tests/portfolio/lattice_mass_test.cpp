#include "portfolio/lattice_mass.h"

#include <gtest/gtest.h>
#include <sleef.h>

#include <cmath>    // for exp, expm1, log, abs
#include <cstddef>  // for size_t
#include <vector>   // for vector

#include "portfolio/normal_tail.h"
#include "portfolio/vector_exp.h"

namespace dorvak {
namespace {

// The allocation keeps a term's mass and mean, whichever way a stretch is
// integrated: exactly from the stop losses where a term is a few cells
// wide, by the rule in the score over the body of a wide one. Far below
// the lattice's own error (h^2 / 6 in the variance), these must hold to
// rounding: a fault in either form shows in the mean long before it shows
// in a total's fractiles.
TEST(AllocateSuccess, KeepsTheMassAndTheMeanOfNarrowWideAndCutTerms) {
  struct Case {
    const char* name;
    double shift, mu, sigma, h, minimum;
    double mean_error = 1e-12;
    std::int64_t top = std::int64_t{1} << 40;
  };
  for (const Case& c : {Case{"a few cells", 0, std::log(10.0), 0.3, 2.0, 0},
                        Case{"narrow in scores, its tail in long steps", 0, std::log(1000.0), 0.3,
                             1.0, 0},
                        Case{"thousands of cells", 0, std::log(1000.0), 0.5, 0.5, 0},
                        Case{"wide and far from its shift", 5000, std::log(300.0), 1.2, 0.25, 0},
                        Case{"cut by a minimum", 2, std::log(50.0), 0.9, 0.05, 60},
                        // Its tail's steps meet the lattice's top part way.
                        Case{"cut by the top", 0, std::log(1000.0), 0.5, 0.5, 0, 1e-12, 12001},
                        // The far tail of a heavy term, in doubling steps, keeps less.
                        Case{"spread over a few cells", 0, std::log(3.0), 2.0, 1.0, 0, 5e-10}}) {
    SCOPED_TRACE(c.name);
    const LatticeAllocation a =
        AllocateSuccess(c.shift, c.mu, c.sigma, c.h, c.top, 1e-16, c.minimum);
    double mass = 0, mean = 0;
    for (const LatticeNode& node : a.Nodes) {
      mass += node.Mass;
      mean += node.Mass * static_cast<double>(node.Cell) * c.h;
    }
    // What lies above the last node is there: the mean of min(X, top), X
    // given that it is at least its minimum.
    const double lognormal_mean = std::exp(c.mu + c.sigma * c.sigma / 2);
    const double top = static_cast<double>(a.Nodes.back().Cell) * c.h - c.shift;
    const double d = (std::log(top) - c.mu) / c.sigma;
    const double cut_z =
        c.minimum > c.shift ? (std::log(c.minimum - c.shift) - c.mu) / c.sigma : -INFINITY;
    const double below_top =
        lognormal_mean * (NormalUpperTail(cut_z - c.sigma) - NormalUpperTail(d - c.sigma));
    const double exact = c.shift + (below_top + top * NormalUpperTail(d)) / NormalUpperTail(cut_z);
    EXPECT_NEAR(mass, 1, 1e-13);
    EXPECT_NEAR(mean / exact, 1, c.mean_error) << mean << " against " << exact;
  }
}

// Every count of values (the registers take 2, 4 or 8 at a time, the rest
// one at a time) and the whole range: underflow to 0, the largest finite
// results, and arguments near 0 where e^x - 1 keeps its digits; and the
// bits of the one-at-a-time routine, which every processor gives.
TEST(VectorExp, AgreesWithTheLibraryToAnUlpOrTwoAndWithOneAtATimeToTheBit) {
  std::vector<double> x;
  for (int i = 0; i <= 40; ++i) x.push_back(-745 + 1445.0 * i / 40);
  for (const double v : {-1e-300, 1e-300, -1e-10, 3e-9, 0.0, -0.5, 0.693, 1.0, 88.7, -708.5})
    x.push_back(v);
  for (std::size_t n = 0; n <= x.size(); ++n) {
    std::vector<double> e(n), m(n);
    ExpOf(x.data(), e.data(), n);
    Expm1Of(x.data(), m.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(testing::Message() << "n " << n << ", x " << x[i]);
      const double want_e = std::exp(x[i]), want_m = std::expm1(x[i]);
      EXPECT_LE(std::abs(e[i] - want_e), 4.5e-16 * want_e + 1e-320);
      EXPECT_LE(std::abs(m[i] - want_m), 4.5e-16 * std::abs(want_m));
      EXPECT_EQ(e[i], Sleef_cinz_expd1_u10purec(x[i]));
      EXPECT_EQ(m[i], Sleef_cinz_expm1d1_u10purec(x[i]));
    }
  }
}

}  // namespace
}  // namespace dorvak
