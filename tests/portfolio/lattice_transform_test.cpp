#include "portfolio/lattice_transform.h"

#include <gtest/gtest.h>

#include <algorithm>  // for max
#include <cmath>      // for exp, fabs
#include <cstddef>  // for size_t
#include <cstdint>  // for int64_t
#include <vector>   // for vector

#include "portfolio/lattice_mass.h"
#include "portfolio/lattice_plays.h"
#include "portfolio/lattice_summer.h"
#include "portfolio/risked_terms.h"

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
    // Over the same cells: from the coarse cell holding the fine window's
    // bottom to within a coarse cell of its top.
    ASSERT_EQ(coarse.Size, fine.Size / kRatio);
    const auto ratio = static_cast<std::int64_t>(kRatio);
    EXPECT_LE(coarse.Bottom * ratio, fine.Bottom);
    EXPECT_GT((coarse.Bottom + 1) * ratio, fine.Bottom);
    EXPECT_GT((coarse.Top() + 1) * ratio, fine.Top() - ratio);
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

// The passes at 2h and 4h of one run are each term allocated at h and
// coarsened, beside the pass at h: they must read as a pass made at that
// step alone does, to well within the lattice's own error (they differ by
// 2e-6 at most here), with or without correlated plays (whose far points
// take a coarser lattice still). A fault there shows in no total, as the
// step then halves until three passes at h alone agree: only in time.
TEST(LatticeSummer, ThePassesAtTwiceAndFourTimesTheStepAreThoseMadeAlone) {
  for (const bool correlated : {false, true}) {
    SCOPED_TRACE(correlated);
    Portfolio p;
    Play outer;
    outer.Chance = 0.8;
    outer.Correlation = correlated ? 0.3 : 0;
    p.Plays.push_back(outer);
    Play inner = outer;
    inner.Parent = 0;
    inner.Correlation = correlated ? 0.6 : 0;
    p.Plays.push_back(inner);
    for (int i = 0; i < 60; ++i) {
      RiskedTerm t = TermFromCurve({5.0 + i, 60.0 + 4 * i, 0.2 + 0.01 * i, 0});
      t.Play = i % 2;
      t.MP *= 0.8 * (i % 2 == 1 ? 0.8 : 1);
      p.Terms.push_back(t);
    }
    const LatticePlays tree(p, 1);
    LatticeTransforms transforms;
    const ProgressReport progress = [](std::size_t) {};
    LatticeSummer summer(p, tree, kNoPlay, 1, 1e-14, transforms, progress);
    summer.SetScoreRefinement(1);
    constexpr double kStep = 2;
    constexpr std::size_t kCells = 4096;
    const std::vector<LatticePass> three =
        summer.Run({WindowFor(0, kStep, kCells), WindowFor(0, 2 * kStep, kCells / 2),
                    WindowFor(0, 4 * kStep, kCells / 4)});
    for (const std::size_t w : {std::size_t{1}, std::size_t{2}}) {
      const double step = kStep * static_cast<double>(std::size_t{1} << w);
      const std::vector<LatticePass> alone = summer.Run({WindowFor(0, step, kCells >> w)});
      double below_three = 0, below_alone = 0, largest = 0;
      for (std::size_t c = 0; c < alone[0].mass.size(); ++c) {
        below_three += three[w].mass[c];
        below_alone += alone[0].mass[c];
        largest = std::max(largest, std::fabs(below_three - below_alone));
      }
      EXPECT_LT(largest, 1e-5) << "the pass at " << step;
    }
  }
}

}  // namespace
}  // namespace dorvak
