// One term's success on the uniform lattice x_k = k h.
#pragma once

#include <cstdint>  // for int64_t
#include <vector>   // for vector

namespace dorvak {

// Mass at one cell of the lattice.
struct LatticeNode {
  std::int64_t Cell = 0;
  double Mass = 0;
};

// A distribution on the lattice by mean-preserving linear allocation, and
// the second moment the allocation added (in the amount's units squared),
// which the transforms take out with a three-cell kernel (-a, 1 + 2a, -a) of
// variance -2 a h^2. Nodes are in increasing order of their cells.
struct LatticeAllocation {
  std::vector<LatticeNode> Nodes;
  double ExcessSecondMoment = 0;
};

// Shift + lognormal(Mu, Sigma) on the lattice of step h: each stretch
// between two nodes gives its mass to its two ends so that mass and mean are
// kept, from differences of E[(X - x)+], or over the body of a term many
// cells wide by a Gauss-Legendre rule in the normal score (to about 1e-12,
// where those differences would lose digits). Nodes are every cell over
// the body and steps that double in the far tail, where the mass left is too
// small for the coarser spread to matter; the mass above the (1 - tail)
// quantile goes to the cell of that quantile, and mass above cell top to top
// (which keeps P(total > x) for x below top h). A term far below one cell is
// thus its mean, on the two cells around it. At most top - floor(shift / h)
// + 1 nodes, and about 70 in the tail.
// With a minimum above the shift, the success is the size given that it is
// at least the minimum (a smaller one counts as none): its mass from the
// minimum's cell up, its mean and variance those of the size so cut.
LatticeAllocation AllocateSuccess(double shift, double mu, double sigma, double h, std::int64_t top,
                                  double tail, double minimum = 0);

// The same allocation on the lattice of step 2h (h the allocation's step),
// cells above top held at top: allocating again at 2h gives the same but for
// the tail's nodes, at a fraction of the cost.
LatticeAllocation Coarsened(const LatticeAllocation& fine, double h, std::int64_t top);

}  // namespace dorvak
