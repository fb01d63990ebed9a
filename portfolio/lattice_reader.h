// One pass of the lattice read as a distribution.
#pragma once

#include <optional>  // for optional
#include <vector>    // for vector

#include "portfolio/lattice_transform.h"

namespace dorvak {

// One pass: the masses of the window's cells.
struct LatticePass {
  LatticeWindow window;
  std::vector<double> mass;
};

// Reads a pass as a distribution: the exceedance probability at the middle
// between cells is the mass above (one less the mass below, summed from the
// window's bottom, where nothing has wrapped but what the tilt damped),
// linear in between; from 0 to the first middle it falls from the exact
// chance of a positive total.
class LatticeReader {
  // The share of a level within which the exceedance counts as standing at
  // it: far above the rounding of the sums of masses at the levels where
  // humps part (1e-13 at 0.05), far below what moves a fractile by the target.
  static constexpr double kFlatShare = 1e-6;

 public:
  LatticeReader(const LatticePass& pass, double p_any);

  // Where the exceedance stays within a millionth of p across a stretch
  // (two humps with nothing between, as a play of chance one half makes),
  // every amount of the stretch is the fractile to that accuracy, and where
  // rounding puts the crossing moves from one step to the next: the
  // stretch's middle does not. Elsewhere the two crossings lie a hair
  // either side of p's, which lies half way between them.
  double Quantile(double p) const;

  // The amount where the exceedance falls to p.
  double Crossing(double p) const;

  // The peak of the density of a positive total: the heaviest cell (the
  // mass at 0 taken out), refined by a parabola, where it is not an end.
  std::optional<double> Mode() const;

 private:
  const LatticePass& pass_;
  double p_any_;
  std::vector<double> above_;
};

}  // namespace dorvak
