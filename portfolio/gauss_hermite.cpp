#include "portfolio/gauss_hermite.h"

#include <algorithm>  // for sort
#include <cmath>      // for sqrt, fabs, hypot
#include <numeric>    // for iota

namespace dorvak {

NormalQuadrature GaussHermite(int n) {
  // Golub and Welsch: the nodes are the eigenvalues of the Jacobi matrix of
  // the probabilists' Hermite polynomials (0 on the diagonal, sqrt(k) beside
  // it), the weights the squares of the first components of its unit
  // eigenvectors. The implicit QL method with shifts, following only those
  // first components.
  const std::size_t size = static_cast<std::size_t>(n);
  std::vector<double> d(size, 0.0), e(size, 0.0), first(size, 0.0);
  for (std::size_t k = 1; k < size; ++k) e[k - 1] = std::sqrt(static_cast<double>(k));
  first[0] = 1;
  for (std::size_t l = 0; l < size; ++l) {
    for (int iteration = 0; iteration < 100; ++iteration) {
      std::size_t m = l;
      for (; m + 1 < size; ++m) {
        const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (std::fabs(e[m]) <= 1e-17 * dd) break;
      }
      if (m == l) break;
      double g = (d[l + 1] - d[l]) / (2 * e[l]);
      double r = std::hypot(g, 1.0);
      g = d[m] - d[l] + e[l] / (g + (g >= 0 ? r : -r));
      double s = 1, c = 1, p = 0;
      std::size_t i = m;
      bool deflated = false;
      while (i-- > l) {
        double f = s * e[i];
        const double b = c * e[i];
        r = std::hypot(f, g);
        e[i + 1] = r;
        if (r == 0) {
          d[i + 1] -= p;
          e[m] = 0;
          deflated = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        f = first[i + 1];
        first[i + 1] = s * first[i] + c * f;
        first[i] = c * first[i] - s * f;
      }
      if (deflated) continue;
      d[l] -= p;
      e[l] = g;
      e[m] = 0;
    }
  }
  std::vector<std::size_t> order(size);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return d[a] < d[b]; });
  NormalQuadrature rule;
  double sum = 0;
  for (const std::size_t k : order) {
    rule.Nodes.push_back(d[k]);
    rule.Weights.push_back(first[k] * first[k]);
    sum += first[k] * first[k];
  }
  // The weights sum to 1 up to rounding; make it exact, so that a constant
  // is integrated exactly.
  for (double& w : rule.Weights) w /= sum;
  // The rule is symmetric: make its nodes so too.
  for (std::size_t k = 0; k < size / 2; ++k) {
    const double x = (rule.Nodes[size - 1 - k] - rule.Nodes[k]) / 2;
    const double w = (rule.Weights[size - 1 - k] + rule.Weights[k]) / 2;
    rule.Nodes[k] = -x;
    rule.Nodes[size - 1 - k] = x;
    rule.Weights[k] = rule.Weights[size - 1 - k] = w;
  }
  if (size % 2 == 1) rule.Nodes[size / 2] = 0;
  return rule;
}

}  // namespace dorvak
