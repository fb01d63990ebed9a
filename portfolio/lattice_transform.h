// Sums of independent terms on a window of the lattice x_k = k h: each
// term's transform on the window, their product, and one inverse.
//
// The window holds cells Bottom ... Bottom + Size - 1 and is read as a
// circle: a sum's mass at cell c lands at c mod Size. Every distribution is
// tilted by e^(-Tilt c) before it is transformed, so that what lies above the
// window and wraps to its bottom comes back damped by e^(-Tilt Size), while
// mass below the window, which a lower bound of the total keeps negligible,
// wraps to its top, above what is read. Each transform is kept normalised
// (its value at frequency 0 is 1) beside the logarithm of its scale, so that
// a product of a hundred thousand of them neither overflows nor underflows.
#pragma once

#include <complex>  // for complex
#include <cstddef>  // for size_t
#include <cstdint>  // for int64_t
#include <map>      // for map
#include <memory>   // for unique_ptr
#include <vector>   // for vector

#include "portfolio/lattice_mass.h"

namespace dorvak {

struct LatticeWindow {
  double Step = 1;
  std::int64_t Bottom = 0;
  std::size_t Size = 0;  // a transform size (TransformSizeAtLeast)
  double Tilt = 0;       // per cell
  std::int64_t Top() const { return Bottom + static_cast<std::int64_t>(Size) - 1; }
};

// Sizes with small prime factors only, which FFTW transforms fastest, and
// few of them (four an octave, each twice one of the octave below): every
// new size costs a plan.
std::size_t TransformSizeAtLeast(std::size_t cells);

// The window of step h and this size from the cell at or below low.
LatticeWindow WindowFor(double low, double h, std::size_t size);

// A normalised transform and the logarithm of its scale. Above Live every
// value is 0: a product of many terms falls below 1e-30 at high
// frequencies, where no further term can lift it, and is no longer formed.
struct Transform {
  std::vector<std::complex<double>> Values;
  double LogScale = 0;
  std::size_t Live = 0;
};

// Keeps the transform plans and buffers of every size it was asked for:
// planning costs as much as many transforms of the size.
class LatticeTransforms {
 public:
  LatticeTransforms();
  ~LatticeTransforms();
  LatticeTransforms(const LatticeTransforms&) = delete;
  LatticeTransforms& operator=(const LatticeTransforms&) = delete;

  // The transform of a point mass at cell 0.
  static Transform One(const LatticeWindow& window);

  // Multiplies into `into` the transform of a term: (1 - q) at cell 0 and q
  // times the success, its excess variance taken out by the kernel (what
  // the kernel would put below cell 0 goes to cells 0 and 1, keeping the
  // mean; what it puts above the window is damped as anything there).
  void MultiplyTerm(const LatticeWindow& window, double q, const LatticeAllocation& success,
                    Transform& into);

  // The window of `ratio` times the step over the same cells, a ratio-th of
  // the size (which ratio divides): its cell C is the window's ratio C.
  static LatticeWindow Coarser(const LatticeWindow& window, std::size_t ratio);

  // Multiplies into `into`, on `window`, a term allocated on the coarser
  // window of this ratio: a sequence on every ratio-th cell of the circle
  // has, at frequency k, the transform of its own shorter circle at k mod
  // its size, so the term's factor is made there and repeated.
  void MultiplyCoarseTerm(const LatticeWindow& window, std::size_t ratio, double q,
                          const LatticeAllocation& success, Transform& into);

  // The masses of the window's cells, from the bottom.
  std::vector<double> Masses(const LatticeWindow& window, const Transform& sum);

 private:
  struct Plan;
  Plan& PlanFor(std::size_t size);
  std::map<std::size_t, std::unique_ptr<Plan>> plans_;
  Transform coarse_factor_;  // a coarse term's factor, kept for its room
};

// Multiplies into `into` the transform of a play of this chance whose sum,
// once it works, is `works`: (1 - chance) at cell 0 and chance times it.
void MultiplyPlay(double chance, const Transform& works, Transform& into);

}  // namespace dorvak
