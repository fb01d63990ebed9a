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

// P(a < Z < b), from whichever tails keep its digits.
double NormalBetween(double a, double b) {
  if (a > 0) return NormalUpperTail(a) - NormalUpperTail(b);
  return NormalUpperTail(-b) - NormalUpperTail(-a);
}

// Linear allocation adds to a term's variance (about h^2 / 6 for a term many
// cells wide), and over many terms that widens the total by far more than
// the target. The excess is known exactly: the allocated second moment less
// that of min(X, last node), X given that it is at least its minimum
// (cut_z the normal score there, cut_chance the chance above it).
double ExcessSecondMoment(const std::vector<LatticeNode>& nodes, double h, double shift, double mu,
                          double sigma, double cut_z, double cut_chance) {
  double allocated = 0;
  for (const LatticeNode& node : nodes) {
    const double y = static_cast<double>(node.Cell) * h - shift;
    allocated += node.Mass * y * y;
  }
  const double top_y = static_cast<double>(nodes.back().Cell) * h - shift;
  double exact = top_y * top_y;
  if (top_y > 0) {
    const double d = (std::log(top_y) - mu) / sigma;
    if (cut_chance >= 1) {
      exact = std::exp(2 * mu + 2 * sigma * sigma) * NormalUpperTail(2 * sigma - d) +
              top_y * top_y * NormalUpperTail(d);
    } else if (d > cut_z) {
      exact = (std::exp(2 * mu + 2 * sigma * sigma) * NormalBetween(cut_z - 2 * sigma, d - 2 * sigma) +
               top_y * top_y * NormalUpperTail(d)) /
              cut_chance;
    }
  }
  const double excess = allocated - exact;
  return excess > 0 ? excess : 0;
}

}  // namespace

LatticeAllocation AllocateSuccess(double shift, double mu, double sigma, double h, std::int64_t top,
                                  double tail, double minimum) {
  const double lognormal_mean = std::exp(mu + sigma * sigma / 2);
  // A success below the minimum is none: the size is taken given that it is
  // at least the minimum, from start on, and its tail quantile is that of
  // the size so cut.
  const bool cut = minimum > shift;
  const double start = cut ? minimum : shift;
  const double cut_z = cut ? (std::log(minimum - shift) - mu) / sigma : -INFINITY;
  const double cut_chance = cut ? NormalUpperTail(cut_z) : 1;
  if (!(cut_chance > 0)) return {{{CellAtOrBelow(std::floor(start / h), top), 1.0}}, 0};
  double high_z;
  if (!cut) {
    high_z = NormalUpperQuantile(tail);
  } else if (tail * cut_chance > 1e-300) {
    high_z = std::max(NormalUpperQuantile(tail * cut_chance), cut_z);
  } else {
    // Far above the score's mean, the score given that it is above cut_z
    // is about cut_z plus an exponential of rate cut_z.
    high_z = cut_z + std::log(1 / tail) / cut_z;
  }
  const double cut_mean = cut ? lognormal_mean * NormalUpperTail(cut_z - sigma) / cut_chance
                              : lognormal_mean;
  const double high = shift + std::exp(mu + sigma * high_z);
  const std::int64_t first = CellAtOrBelow(std::floor(start / h), top);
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
    if (x <= start) {
      survival = 1;
      return shift + cut_mean - x;
    }
    const double e = (std::log(x - shift) - mu) * per_sigma;
    survival = 0.5 * std::erfc(e);
    const double upper = lognormal_mean * 0.5 * std::erfc(e - sigma_scaled);
    if (!cut) return upper - (x - shift) * survival;
    survival /= cut_chance;
    return upper / cut_chance - (x - shift) * survival;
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
  const double excess = ExcessSecondMoment(nodes, h, shift, mu, sigma, cut_z, cut_chance);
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
