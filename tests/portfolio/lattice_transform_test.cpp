#include "portfolio/lattice_transform.h"

#include <gtest/gtest.h>

#include <cmath>    // for exp
#include <cstddef>  // for size_t
#include <cstdint>  // for int64_t
#include <vector>   // for vector

#include "portfolio/lattice_mass.h"

namespace dorvak {
namespace {

// A term made on the window of four times the step is, on the window itself,
// the same masses on every fourth cell and nothing between: its factor,
// repeated over the frequencies above the coarse window's, must give those
// cells back to rounding, from 0 or from a cell of no coarse cell of its
// own, whether the term may fail or not (only a window from 0 holds a
// failure's cell).
TEST(LatticeTransforms, ATermOnTheCoarserWindowHasItsMassesOnEveryFourthCell) {
  constexpr std::size_t kRatio = 4;
  struct Case {
    double shift, mu, sigma, q;
    double low;  // where the window starts (37.3: at cell 149, of no coarse cell)
  };
  for (const Case& c : {Case{0, 2.0, 0.8, 0.3, 0}, Case{5, 3.0, 0.4, 1.0, 0},
                        Case{40, 2.5, 1.0, 1.0, 37.3}, Case{0, 0.5, 1.2, 1.0, 0}}) {
    SCOPED_TRACE(c.mu);
    const LatticeWindow fine = WindowFor(c.low, 0.25, 1280);
    const LatticeWindow coarse = LatticeTransforms::Coarser(fine, kRatio);
    ASSERT_EQ(coarse.Size, fine.Size / kRatio);
    const LatticeAllocation success =
        AllocateSuccess(c.shift, c.mu, c.sigma, coarse.Step, coarse.Top(), 1e-14, 0);
    LatticeTransforms transforms;
    Transform on_fine = LatticeTransforms::One(fine);
    transforms.MultiplyCoarseTerm(fine, kRatio, c.q, success, on_fine);
    Transform on_coarse = LatticeTransforms::One(coarse);
    transforms.MultiplyTerm(coarse, c.q, success, on_coarse);
    const std::vector<double> fine_masses = transforms.Masses(fine, on_fine);
    const std::vector<double> coarse_masses = transforms.Masses(coarse, on_coarse);
    for (std::size_t i = 0; i < fine_masses.size(); ++i) {
      const std::int64_t cell = fine.Bottom + static_cast<std::int64_t>(i);
      double want = 0;
      if (cell % static_cast<std::int64_t>(kRatio) == 0) {
        const std::int64_t at = cell / static_cast<std::int64_t>(kRatio) - coarse.Bottom;
        // The fine window's top cell holds, wrapped, the coarse window's
        // cell below the fine one's bottom, read there as mass below a
        // window is (magnified by the tilt, which a lower bound keeps from
        // mattering).
        if (at >= static_cast<std::int64_t>(coarse_masses.size())) continue;
        want = coarse_masses[static_cast<std::size_t>(at)];
      }
      // Read back untilted, a cell's rounding grows as e^(Tilt i), to 1e8
      // at the top: compared tilted.
      const double tilt = std::exp(-fine.Tilt * static_cast<double>(i));
      EXPECT_NEAR(fine_masses[i] * tilt, want * tilt, 1e-14) << "cell " << cell;
    }
  }
}

}  // namespace
}  // namespace dorvak
