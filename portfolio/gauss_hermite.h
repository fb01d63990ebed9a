// Gauss-Hermite quadrature for expectations over a standard normal factor:
// E[f(Z)] ~ sum of Weights[i] f(Nodes[i]), exact for polynomials of degree
// below 2n.
#pragma once

#include <vector>  // for vector

namespace dorvak {

struct NormalQuadrature {
  std::vector<double> Nodes;    // increasing
  std::vector<double> Weights;  // positive, summing to 1
};

// n nodes, n >= 1 (O(n^2) work: a few hundred nodes cost a millisecond).
NormalQuadrature GaussHermite(int n);

}  // namespace dorvak
