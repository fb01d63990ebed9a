#include "portfolio/lattice_mass.h"

#include <algorithm>  // for min, max
#include <array>      // for array
#include <cmath>      // for exp, expm1, log, erfc, sqrt, floor, ceil, pow
#include <utility>    // for move

#include "portfolio/normal_tail.h"
#include "portfolio/series_expm1.h"
#include "portfolio/vector_exp.h"
#include "portfolio/vector_log.h"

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

// A stretch whose scores span at most this is integrated by the three-point
// rule, to about 1e-12 of its mass and mean.
constexpr double kRuledSpan = 0.05;

// The scores where the survival of an uncut size falls to kCoarseTail / 4 /
// 4^j, past which a step of 2^j cells doubles.
const std::array<double, 63>& DoublingScores() {
  static const std::array<double, 63> scores = [] {
    std::array<double, 63> z{};
    for (std::size_t j = 0; j < z.size(); ++j)
      z[j] = NormalUpperQuantile(kCoarseTail / 4 / std::pow(4.0, static_cast<double>(j)));
    return z;
  }();
  return scores;
}

// A run shorter than this many stretches keeps the exact form: gathering
// the stretches would cost more than it saves.
constexpr double kShortestRun = 8;

// The stretches of `step` cells from cell `from` on (the last one cut at
// cell last), up to the first node whose score reaches end_z or to cell
// last: give(cell, to_left, to_right) with what the stretch from `cell`
// gives its left end and its right end, by the three-point Gauss-Legendre
// rule in the score z over the stretch [a, b], at the middle z_m and
// z_m -+ d: the density's e^(-z^2 / 2) at each point, and x - a = (a -
// shift) (e^(sigma (z - z_a)) - 1), from e^(-z_m^2 / 2), e^(z_m d),
// e^(sigma (z_b - z_a) / 2) - 1 and e^(sigma d) - 1, each over a chunk of
// stretches at once. Returns the node where the run stops.
template <typename Give>
std::int64_t RunOfStretches(std::int64_t from, std::int64_t step, std::int64_t last, double h,
                            double shift, double mu, double sigma, double end_z,
                            double end_cell, double cut_chance, const Give& give) {
  const double per_sigma = 1 / sigma;
  constexpr double kThird = 1.0 / 3;
  // The outer points are sqrt(3 / 5) of the half span from the middle.
  const double outer = std::sqrt(0.6);
  // The weights 5/18, 8/18, 5/18 of the span, and the density's scale.
  const double scale = 1 / (std::sqrt(2 * 3.14159265358979323846) * cut_chance) / 18;
  const double length = static_cast<double>(step) * h;
  const double per_length = 1 / length;
  const auto score = [&](std::int64_t cell) {
    return (std::log(static_cast<double>(cell) * h - shift) - mu) * per_sigma;
  };
  // A chunk of stretches at a time, in room of its own on the stack.
  constexpr std::size_t kChunk = 256;
  double z[kChunk + 1], exps[2 * kChunk], rises[2 * kChunk];
  std::int64_t cells[kChunk + 1];
  cells[0] = from;
  z[0] = score(from);
  bool done = from == last || z[0] >= end_z;
  while (!done) {
    // The nodes' logarithms a chunk at a time, about as many as the run is
    // expected to hold to its end (end_cell), then where it ends among them.
    const double expected =
        (end_cell - static_cast<double>(cells[0])) / static_cast<double>(step) + 2;
    const std::size_t ahead = expected >= static_cast<double>(kChunk) ? kChunk
                              : expected < 8                         ? 8
                                                 : static_cast<std::size_t>(expected);
    std::size_t count = 0;
    for (std::int64_t cell = cells[0]; count < ahead && cell != last;) {
      cell = last - cell > step ? cell + step : last;
      cells[++count] = cell;
      z[count] = static_cast<double>(cell) * h - shift;
    }
    LogOf(z + 1, z + 1, count);
    std::size_t n = 0;
    while (n < count && !done) {
      ++n;
      z[n] = (z[n] - mu) * per_sigma;
      done = cells[n] == last || z[n] >= end_z;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double half = (z[i + 1] - z[i]) / 2;
      const double middle = z[i] + half;
      exps[2 * i] = -middle * middle / 2;
      exps[2 * i + 1] = middle * (half * outer);
      rises[2 * i] = sigma * half;
      rises[2 * i + 1] = sigma * (half * outer);
    }
    ExpOf(exps, exps, 2 * n);
    // The rises are small where the run's scores span little. The first
    // stretch spans most (the scores rise ever more slowly with the cells,
    // and the last stretch may be cut short), and its outer point less.
    const double largest = std::max(std::fabs(rises[0]), std::fabs(rises[2 * n - 2]));
    if (largest <= kSeriesExpm1Reach)
      SeriesExpm1Of(rises, 2 * n);
    else
      Expm1Of(rises, rises, 2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      const double half = (z[i + 1] - z[i]) / 2;
      const double d = half * outer;
      // e^(-d^2 / 2), d^2 / 2 below 2e-3.
      const double t = d * d / 2;
      const double shrink =
          1 - t * (1 - t * 0.5 * (1 - t * kThird * (1 - t * 0.25 * (1 - t * 0.2))));
      const double at_middle = exps[2 * i], turn = exps[2 * i + 1];
      const double below = at_middle * turn * shrink, above = at_middle * shrink / turn;
      // e^(sigma (z - z_a)) - 1 at z_m - d, z_m, z_m + d.
      const double g = rises[2 * i], q = rises[2 * i + 1];
      const double rise_below = (g - q) / (1 + q), rise_above = g + q + g * q;
      const double mass = 5 * below + 8 * at_middle + 5 * above;
      const double moment = 5 * below * rise_below + 8 * at_middle * g + 5 * above * rise_above;
      const double span = 2 * half * scale;
      const double a = static_cast<double>(cells[i]) * h - shift;
      const std::int64_t cut = cells[i + 1] - cells[i];
      const double per_stretch = cut == step ? per_length : 1 / (static_cast<double>(cut) * h);
      const double right = span * moment * (a * per_stretch);
      give(cells[i], span * mass - right, right);
    }
    cells[0] = cells[n];
    z[0] = z[n];
  }
  return cells[0];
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
  // Room for every cell of the body and the tail's nodes (about 70), so
  // that the nodes are not copied as they grow.
  const double unit_tail_z = DoublingScores()[0];
  const double body_cells =
      (shift + std::exp(mu + sigma * unit_tail_z)) / h - static_cast<double>(first);
  std::vector<LatticeNode> nodes;
  nodes.reserve(static_cast<std::size_t>(
      std::min(static_cast<double>(last - first) + 1, std::max(body_cells, 0.0) + 128)));
  // Each stretch between two nodes gives its mass to its two ends, keeping
  // its mean: to the right end J = E[(X - a) / L; a < X < b], to the left
  // P(a < X < b) - J. Exactly, J is the mean survival over the stretch less
  // the survival at its right end, the mean survival a first divided
  // difference of the stop loss E[(X - x)+]; below the shift the survival
  // is 1. The tails as erfc of (log(x - shift) - mu) / (sigma sqrt 2): no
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
  double carry = 0;  // what the stretch on the left gives the node
  double allocated = 0;
  const auto settle = [&](std::int64_t cell, double from_right) {
    const double w = std::max(carry + from_right, 0.0);
    if (w > 0) nodes.push_back({cell, w});
    allocated += w;
  };
  // A run of stretches of one step whose scores span little is integrated
  // instead, by the three-point Gauss-Legendre rule in the score
  // (RunOfStretches): its stop losses would be nearly equal, and their
  // differences of differences lose digits as the square of the cells
  // across the term. A run goes on until the survival falls to the next
  // doubling of the step, which an uncut size's scores tell (a cut size's
  // only over the body); its stretches span less and less, as x - shift
  // grows.
  const std::array<double, 63>& uncut_levels = DoublingScores();
  // A stretch of s cells from x spans at most kRuledSpan in scores where
  // x - shift >= s h / (e^(sigma span) - 1).
  const double ruled_from = h / std::expm1(sigma * kRuledSpan);
  double survival = 1;
  std::int64_t node = first;
  double stop_loss = survival_and_stop_loss(node, survival);
  // A double, so that squaring it cannot overflow; it stays below 2^63.
  double step = 1;
  int level = 0;         // step = 2^level
  int ruled_level = -1;  // the last level whose run was tried
  while (node < last) {
    const double room = static_cast<double>(last - node);
    while (step < room && survival * 4 * step * step <= kCoarseTail) {
      step *= 2;
      ++level;
    }
    const double x = static_cast<double>(node) * h;
    if (level != ruled_level && x > start && (level == 0 || !cut) && step < room &&
        static_cast<std::size_t>(level) < uncut_levels.size() &&
        x - shift >= step * ruled_from) {
      ruled_level = level;
      // The run ends where the survival falls to the next doubling.
      const double unit_tail = kCoarseTail / 4;
      const double end_z = !cut ? uncut_levels[static_cast<std::size_t>(level)]
                           : unit_tail * cut_chance > 1e-300
                               ? std::max(NormalUpperQuantile(unit_tail * cut_chance), cut_z)
                               : cut_z + std::log(1 / unit_tail) / cut_z;
      const double end = (shift + std::exp(mu + sigma * end_z)) / h;  // in cells
      const double stretches =
          (std::min(end, static_cast<double>(last)) - static_cast<double>(node)) / step;
      if (stretches >= kShortestRun) {
        node = RunOfStretches(node, static_cast<std::int64_t>(step), last, h, shift, mu, sigma,
                              end_z, end, cut_chance, [&](std::int64_t cell, double to_left, double to_right) {
                                settle(cell, to_left);
                                carry = to_right;
                              });
        if (node < last) stop_loss = survival_and_stop_loss(node, survival);
        continue;
      }
    }
    const std::int64_t next = step >= room ? last : node + static_cast<std::int64_t>(step);
    double next_survival;
    const double next_stop_loss = survival_and_stop_loss(next, next_survival);
    const std::int64_t cells = next - node;
    const double mean_survival =
        (stop_loss - next_stop_loss) * (cells == 1 ? per_h : per_h / static_cast<double>(cells));
    settle(node, survival - mean_survival);
    carry = mean_survival - next_survival;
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
  // The body's nodes pair up, the tail's do not.
  out.Nodes.reserve(fine.Nodes.size() + 1);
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
