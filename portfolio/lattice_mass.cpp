#include "portfolio/lattice_mass.h"

#include <algorithm>  // for min, max
#include <cmath>      // for exp, log, erfc, sqrt, floor, ceil
#include <utility>    // for move

#include "portfolio/normal_tail.h"

namespace dorvak {

namespace {

// Survival mass times the square of the node step (in cells) allowed in the
// tail before the step doubles: steps of two cells start where the survival
// falls below 1e-3, under the least survival a total reads of one file's
// curve (0.0025), so that every amount read of a one-file total lies in unit
// steps. Against unit steps throughout, the fractiles of 1,000 and 10,000
// generated files moved by 7e-7 and 1.1e-6; the total of 1,000 takes a tenth
// less time than with steps doubling from 2.5e-4.
constexpr double kCoarseTail = 4e-3;

std::int64_t CellAtOrBelow(double cells, std::int64_t top) {
  if (!(cells < static_cast<double>(top))) return top;
  return static_cast<std::int64_t>(std::max(cells, 0.0));
}

// Linear allocation adds to a term's variance (about h^2 / 6 for a term many
// cells wide), and over many terms that widens the total by far more than
// the target. The excess is known exactly: the allocated second moment less
// that of min(X, last node).
double ExcessSecondMoment(const std::vector<LatticeNode>& nodes, double h, double shift, double mu,
                          double sigma) {
  double allocated = 0;
  for (const LatticeNode& node : nodes) {
    const double y = static_cast<double>(node.Cell) * h - shift;
    allocated += node.Mass * y * y;
  }
  const double top_y = static_cast<double>(nodes.back().Cell) * h - shift;
  double exact = top_y * top_y;
  if (top_y > 0) {
    const double d = (std::log(top_y) - mu) / sigma;
    exact = std::exp(2 * mu + 2 * sigma * sigma) * NormalUpperTail(2 * sigma - d) +
            top_y * top_y * NormalUpperTail(d);
  }
  const double excess = allocated - exact;
  return excess > 0 ? excess : 0;
}

}  // namespace

LatticeAllocation AllocateSuccess(double shift, double mu, double sigma, double h, std::int64_t top,
                                  double tail) {
  const double lognormal_mean = std::exp(mu + sigma * sigma / 2);
  const double high = shift + std::exp(mu + sigma * NormalUpperQuantile(tail));
  const std::int64_t first = CellAtOrBelow(std::floor(shift / h), top);
  const std::int64_t last = CellAtOrBelow(std::ceil(high / h) + 1, top);
  if (first >= last) return {{{last, 1.0}}, 0};
  std::vector<LatticeNode> nodes;
  // Each node gets the mean survival over the stretch on its left minus that
  // over the stretch on its right (a second divided difference of
  // E[(X - x)+]); below the shift the survival is 1.
  // The tails as erfc of (log(x - shift) - mu) / (sigma sqrt 2): no
  // division in the loop, which is most of its own cost.
  const double per_sigma = 1 / (sigma * std::sqrt(2.0));
  const double sigma_scaled = sigma / std::sqrt(2.0);
  auto survival_and_stop_loss = [&](std::int64_t k, double& survival) {
    const double x = static_cast<double>(k) * h;
    if (x <= shift) {
      survival = 1;
      return shift + lognormal_mean - x;
    }
    const double e = (std::log(x - shift) - mu) * per_sigma;
    survival = 0.5 * std::erfc(e);
    return lognormal_mean * 0.5 * std::erfc(e - sigma_scaled) - (x - shift) * survival;
  };
  const double per_h = 1 / h;
  double survival = 1;
  std::int64_t node = first;
  double stop_loss = survival_and_stop_loss(node, survival);
  double left_slope = 1;
  double allocated = 0;
  // A double, so that squaring it cannot overflow; it stays below 2^63.
  double step = 1;
  while (node < last) {
    const double room = static_cast<double>(last - node);
    while (step < room && survival * 4 * step * step <= kCoarseTail) step *= 2;
    const std::int64_t next = step >= room ? last : node + static_cast<std::int64_t>(step);
    double next_survival;
    const double next_stop_loss = survival_and_stop_loss(next, next_survival);
    const std::int64_t cells = next - node;
    const double right_slope =
        (stop_loss - next_stop_loss) * (cells == 1 ? per_h : per_h / static_cast<double>(cells));
    const double w = std::max(left_slope - right_slope, 0.0);
    if (w > 0) nodes.push_back({node, w});
    allocated += w;
    left_slope = right_slope;
    node = next;
    stop_loss = next_stop_loss;
    survival = next_survival;
  }
  nodes.push_back({last, std::max(1 - allocated, 0.0)});
  const double excess = ExcessSecondMoment(nodes, h, shift, mu, sigma);
  return {std::move(nodes), excess};
}

LatticeAllocation Coarsened(const LatticeAllocation& fine, double h, std::int64_t top) {
  LatticeAllocation out;
  out.Nodes.reserve(fine.Nodes.size() / 2 + 2);
  double split = 0;  // sum of m w (1 - w), w = 1/2 for an odd cell
  auto add = [&](std::int64_t cell, double mass) {
    cell = std::min(cell, top);
    if (!out.Nodes.empty() && out.Nodes.back().Cell == cell)
      out.Nodes.back().Mass += mass;
    else
      out.Nodes.push_back({cell, mass});
  };
  for (const LatticeNode& node : fine.Nodes) {
    const std::int64_t half = node.Cell / 2;
    if (node.Cell % 2 == 0) {
      add(half, node.Mass);
    } else {
      add(half, node.Mass / 2);
      add(half + 1, node.Mass / 2);
      split += node.Mass / 4;
    }
  }
  out.ExcessSecondMoment = fine.ExcessSecondMoment + split * 4 * h * h;
  return out;
}

}  // namespace dorvak
