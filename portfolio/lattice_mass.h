// One term's success on the uniform lattice x_k = k h.
#pragma once

#include <cstdint>  // for int64_t
#include <vector>   // for vector

namespace dorvak {

// Mass at one cell of the lattice; cells may repeat (their masses add).
struct LatticeNode {
  std::int64_t Cell = 0;
  double Mass = 0;
};

// Shift + lognormal(Mu, Sigma) on the lattice of step h, by mean-preserving
// linear allocation (each stretch between two nodes gives its mass to its
// two ends so that mass and mean are kept), from second differences of
// E[(X - x)+]. Nodes are every cell over the body and steps that double in
// the far tail, where the mass left is too small for the coarser spread to
// matter; the mass above the (1 - tail) quantile goes to the cell of that
// quantile, and mass above cell top to top (which keeps P(total > x) for x
// below top h). A term far below one cell is thus its mean, on the two cells
// around it. The variance the allocation adds is taken out by a three-cell
// kernel. At most top - floor(shift / h) + 3 nodes, and about 70 in the tail.
std::vector<LatticeNode> AllocateSuccess(double shift, double mu, double sigma, double h,
                                         std::int64_t top, double tail);

}  // namespace dorvak
