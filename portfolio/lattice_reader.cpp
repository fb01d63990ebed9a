/*
 * Sums one pass's cell masses into a falling exceedance curve at construction, then reads amounts
 * off it by binary search and linear interpolation, while the mode goes back to the masses
 * themselves. The pass is held by reference, so it must outlive the reader.
 */
#include "portfolio/lattice_reader.h"

#include <algorithm>  // for min, upper_bound
#include <cstdint>    // for int64_t

namespace dorvak {

LatticeReader::LatticeReader(const LatticePass& pass, double p_any) : pass_(pass), p_any_(p_any) {
  const std::vector<double>& m = pass.mass;
  above_.assign(m.size(), 0.0);
  double below = 0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    below += m[i];
    // Belongs to the upper edge of cell i, half a step above its node, as Crossing places it.
    above_[i] = 1 - below;
  }
  // The kernels that keep the variance leave small negative masses; the
  // exceedance read must not rise.
  for (std::size_t i = 1; i < above_.size(); ++i) above_[i] = std::min(above_[i], above_[i - 1]);
}

double LatticeReader::Quantile(double p) const {
  const double tolerance = kFlatShare * p;
  return 0.5 * (Crossing(p + tolerance) + Crossing(p - tolerance));
}

double LatticeReader::Crossing(double p) const {
  // above_ does not increase: the first index with above_ <= p.
  const auto it = std::upper_bound(above_.begin(), above_.end(), p,
                                   [](double value, double a) { return a <= value; });
  const std::size_t i = static_cast<std::size_t>(it - above_.begin());
  const double h = pass_.window.Step;
  const double offset = static_cast<double>(pass_.window.Bottom);
  if (i >= above_.size()) return (offset + static_cast<double>(above_.size())) * h;
  const double x1 = (offset + static_cast<double>(i) + 0.5) * h;
  double x0, s0;
  if (i > 0) {
    x0 = x1 - h;
    s0 = above_[i - 1];
  } else if (pass_.window.Bottom == 0) {
    x0 = 0;
    s0 = p_any_;
  } else {
    x0 = x1 - h;
    s0 = 1;
  }
  const double s1 = above_[i];
  // For i > 0 the search already gives s0 > p >= s1, so only the first cell can stop here, before
  // a division by zero.
  if (!(s0 > s1)) return x1;
  return x0 + (x1 - x0) * (s0 - p) / (s0 - s1);
}

std::optional<double> LatticeReader::Mode() const {
  std::vector<double> m = pass_.mass;
  if (pass_.window.Bottom == 0) m[0] -= 1 - p_any_;
  std::size_t best = 0;
  for (std::size_t i = 1; i + 1 < m.size(); ++i)
    if (m[i] > m[best]) best = i;
  if (best == 0 || best + 1 >= m.size()) return std::nullopt;
  const double curvature = m[best - 1] - 2 * m[best] + m[best + 1];
  double shift = 0;
  // Masses 2, 4, 3 give curvature -3 and a shift of 1/6 cell towards the heavier neighbour. The
  // last cell is not searched and may outweigh best, so the curvature can fail to be negative; the
  // node itself is then returned.
  if (curvature < 0) shift = 0.5 * (m[best - 1] - m[best + 1]) / curvature;
  return (static_cast<double>(pass_.window.Bottom + static_cast<std::int64_t>(best)) + shift) *
         pass_.window.Step;
}

}  // namespace dorvak
