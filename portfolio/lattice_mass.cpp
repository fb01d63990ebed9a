#include "portfolio/lattice_mass.h"

#include <fftw3.h>

#include <algorithm>  // for min, max, copy, fill
#include <cmath>      // for exp, log, floor, ceil, sqrt, erfc
#include <iterator>   // for next
#include <utility>    // for move

#include "portfolio/normal_tail.h"

namespace dorvak {

namespace {

// Sizes with small prime factors only, which FFTW transforms fastest, and
// few of them (four an octave): every new size costs a plan, and planning
// costs as much as many transforms.
std::size_t TransformSize(std::size_t n) {
  std::size_t octave = 8;
  while (octave < n) octave *= 2;
  for (const std::size_t eighths : {5, 6, 7})
    if (octave / 8 * eighths >= n) return octave / 8 * eighths;
  return octave;
}

// Linear allocation adds to a term's variance (about h^2 / 6 for a term many
// cells wide), and over many terms that widens the total by far more than
// the target. The excess is known exactly: the allocated second moment less
// that of min(X, top node). A three-cell kernel (-a, 1 + 2a, -a) of variance
// -2 a h^2 takes it out, keeping mass and mean; what it would put below cell
// 0 or above the last cell goes to the two cells at that end.
void RemoveExcessVariance(std::vector<double>& mass, std::int64_t first, std::int64_t last, double h,
                          double shift, double mu, double sigma) {
  double allocated = 0;
  for (std::int64_t k = first; k <= last; ++k) {
    const double y = static_cast<double>(k) * h - shift;
    allocated += mass[k] * y * y;
  }
  const double top_y = static_cast<double>(last) * h - shift;
  double exact = top_y > 0 ? 0 : top_y * top_y;
  if (top_y > 0) {
    const double d = (std::log(top_y) - mu) / sigma;
    exact = std::exp(2 * mu + 2 * sigma * sigma) * (1 - NormalUpperTail(d - 2 * sigma)) +
            top_y * top_y * NormalUpperTail(d);
  }
  constexpr double kLargestShare = 0.125;  // a point mass half way between two nodes
  const double a = std::min((allocated - exact) / (2 * h * h), kLargestShare);
  if (!(a > 0)) return;
  const std::int64_t lo = std::max<std::int64_t>(first - 1, 0);
  const std::int64_t hi = std::min<std::int64_t>(last + 1, static_cast<std::int64_t>(mass.size()) - 1);
  std::vector<double> kept(mass.begin() + lo, mass.begin() + hi + 1);
  for (std::int64_t k = lo; k <= hi; ++k) {
    const double left = k - 1 >= lo ? kept[k - 1 - lo] : 0;
    const double right = k + 1 <= hi ? kept[k + 1 - lo] : 0;
    mass[k] = (1 + 2 * a) * kept[k - lo] - a * (left + right);
  }
  // What would leave the range goes to its two end cells, keeping the mean.
  auto fold = [&](std::int64_t end, std::int64_t inner, double leaving) {
    mass[end] += 2 * leaving;
    mass[inner] -= leaving;
  };
  if (first == 0 && hi >= 1) fold(0, 1, -a * kept[0]);
  if (last == hi && hi - 1 >= lo) fold(hi, hi - 1, -a * kept[hi - lo]);
}

}  // namespace

LatticeMass AllocateRiskedTerm(double q, double shift, double mu, double sigma, double h,
                               std::int64_t top, double tail) {
  const double lognormal_mean = std::exp(mu + sigma * sigma / 2);
  const double high = shift + std::exp(mu + sigma * NormalUpperQuantile(tail));
  const double first_cell = std::floor(shift / h);
  const double last_cell = std::ceil(high / h) + 1;
  const std::int64_t first = static_cast<std::int64_t>(std::min(first_cell, static_cast<double>(top)));
  const std::int64_t last = static_cast<std::int64_t>(std::min(last_cell, static_cast<double>(top)));
  LatticeMass out;
  out.Mass.assign(last + 1, 0.0);
  // Nodes of the allocation: every cell over the body, then steps that
  // double where the mass left above is too small for the coarser spread to
  // matter. Each node gets the mean survival over the interval on its left
  // minus that over the interval on its right (a second divided difference
  // of E[(X - x)+]); below the shift the survival is 1.
  auto survival_and_stop_loss = [&](std::int64_t k, double& survival) {
    const double x = static_cast<double>(k) * h;
    if (x <= shift) {
      survival = 1;
      return shift + lognormal_mean - x;
    }
    const double d = (std::log(x - shift) - mu) / sigma;
    survival = NormalUpperTail(d);
    return lognormal_mean * NormalUpperTail(d - sigma) - (x - shift) * survival;
  };
  constexpr double kCoarseTail = 1e-6;  // survival x (step / h)^2 allowed
  double survival = 1;
  std::int64_t node = first;
  double stop_loss = survival_and_stop_loss(node, survival);
  double left_slope = 1;
  double allocated = 0;
  std::int64_t step = 1;
  while (node < last) {
    while (survival * 4.0 * static_cast<double>(step * step) <= kCoarseTail) step *= 2;
    const std::int64_t next = std::min(node + step, last);
    double next_survival;
    const double next_stop_loss = survival_and_stop_loss(next, next_survival);
    const double right_slope = (stop_loss - next_stop_loss) / (static_cast<double>(next - node) * h);
    const double w = std::max(left_slope - right_slope, 0.0);
    out.Mass[node] = w;
    allocated += w;
    left_slope = right_slope;
    node = next;
    stop_loss = next_stop_loss;
    survival = next_survival;
  }
  out.Mass[last] += std::max(1 - allocated, 0.0);
  RemoveExcessVariance(out.Mass, first, last, h, shift, mu, sigma);
  for (double& m : out.Mass) m *= q;
  out.Mass[0] += 1 - q;
  return out;
}

LatticeMass Coarsen(const LatticeMass& fine, int factor, std::int64_t top) {
  const std::int64_t first = fine.Offset / factor;
  const std::int64_t last_fine = fine.Offset + static_cast<std::int64_t>(fine.Mass.size()) - 1;
  const std::int64_t last = std::min((last_fine + factor - 1) / factor, top);
  // One cell of room each side for the kernel, below only where there is a cell.
  const std::int64_t lo = std::max<std::int64_t>(first - 1, 0);
  const std::int64_t hi = std::min(last + 1, top);
  LatticeMass out;
  out.Offset = lo;
  std::vector<double> spread(static_cast<std::size_t>(hi - lo + 1), 0.0);
  double excess = 0;  // in units of h^2
  for (std::size_t j = 0; j < fine.Mass.size(); ++j) {
    const std::int64_t cell = fine.Offset + static_cast<std::int64_t>(j);
    const std::int64_t node = cell / factor;
    const double w = static_cast<double>(cell % factor) / factor;
    const double m = fine.Mass[j];
    spread[static_cast<std::size_t>(node - lo)] += m * (1 - w);
    if (w > 0) spread[static_cast<std::size_t>(node + 1 - lo)] += m * w;
    excess += m * w * (1 - w);
  }
  constexpr double kLargestShare = 0.125;
  const double a = std::min(excess / 2, kLargestShare);
  out.Mass = spread;
  if (a > 0) {
    const std::size_t n = spread.size();
    for (std::size_t k = 0; k < n; ++k) {
      const double left = k > 0 ? spread[k - 1] : 0;
      const double right = k + 1 < n ? spread[k + 1] : 0;
      out.Mass[k] = (1 + 2 * a) * spread[k] - a * (left + right);
    }
    // What would leave at cell 0 or at the top cell goes to the two cells
    // at that end, keeping the mean.
    if (lo == 0 && n >= 2) {
      out.Mass[0] -= 2 * a * spread[0];
      out.Mass[1] += a * spread[0];
    }
    if (hi == top && n >= 2) {
      out.Mass[n - 1] -= 2 * a * spread[n - 1];
      out.Mass[n - 2] += a * spread[n - 1];
    }
  }
  return out;
}

void MixWithZero(LatticeMass& mass, double chance) {
  if (mass.Offset > 0) {
    mass.Mass.insert(mass.Mass.begin(), static_cast<std::size_t>(mass.Offset), 0.0);
    mass.Offset = 0;
  }
  for (double& m : mass.Mass) m *= chance;
  mass.Mass[0] += 1 - chance;
}

struct LatticeConvolver::Plan {
  std::size_t size;
  double* a;
  double* b;
  fftw_complex* fa;
  fftw_complex* fb;
  fftw_plan forward;
  fftw_plan backward;
  explicit Plan(std::size_t n) : size(n) {
    const std::size_t bins = n / 2 + 1;
    a = fftw_alloc_real(n);
    b = fftw_alloc_real(n);
    fa = fftw_alloc_complex(bins);
    fb = fftw_alloc_complex(bins);
    const int len = static_cast<int>(n);
    forward = fftw_plan_dft_r2c_1d(len, a, fa, FFTW_ESTIMATE);
    backward = fftw_plan_dft_c2r_1d(len, fa, a, FFTW_ESTIMATE);
  }
  ~Plan() {
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    fftw_free(a);
    fftw_free(b);
    fftw_free(fa);
    fftw_free(fb);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
};

LatticeConvolver::LatticeConvolver(std::int64_t top, double trim) : top_(top), trim_(trim) {}
LatticeConvolver::~LatticeConvolver() = default;

LatticeConvolver::Plan& LatticeConvolver::PlanFor(std::size_t size) {
  auto& plan = plans_[size];
  if (!plan) {
    // Plans of other sizes go when the buffers would hold too much.
    constexpr std::size_t kHeldBytes = std::size_t{96} << 20;
    std::size_t held = 0;
    for (const auto& [n, p] : plans_) held += 4 * (n + 2) * sizeof(double);
    if (held > kHeldBytes)
      for (auto it = plans_.begin(); it != plans_.end();)
        it = it->first == size ? std::next(it) : plans_.erase(it);
    plans_[size] = std::make_unique<Plan>(size);
  }
  return *plans_[size];
}

LatticeMass LatticeConvolver::Add(const LatticeMass& a, const LatticeMass& b) {
  const std::size_t la = a.Mass.size();
  const std::size_t lb = b.Mass.size();
  LatticeMass sum;
  sum.Offset = a.Offset + b.Offset;
  sum.Mass.assign(la + lb - 1, 0.0);
  if (std::min(la, lb) <= 24 || la * lb <= 4096) {
    // Short enough to add directly.
    for (std::size_t i = 0; i < la; ++i) {
      const double mi = a.Mass[i];
      if (mi == 0) continue;
      double* out = sum.Mass.data() + i;
      for (std::size_t j = 0; j < lb; ++j) out[j] += mi * b.Mass[j];
    }
  } else {
    Plan& plan = PlanFor(TransformSize(la + lb - 1));
    const std::size_t n = plan.size;
    std::copy(a.Mass.begin(), a.Mass.end(), plan.a);
    std::fill(plan.a + la, plan.a + n, 0.0);
    std::copy(b.Mass.begin(), b.Mass.end(), plan.b);
    std::fill(plan.b + lb, plan.b + n, 0.0);
    fftw_execute_dft_r2c(plan.forward, plan.a, plan.fa);
    fftw_execute_dft_r2c(plan.forward, plan.b, plan.fb);
    const double scale = 1.0 / static_cast<double>(n);
    for (std::size_t k = 0; k < n / 2 + 1; ++k) {
      const double re = plan.fa[k][0] * plan.fb[k][0] - plan.fa[k][1] * plan.fb[k][1];
      const double im = plan.fa[k][0] * plan.fb[k][1] + plan.fa[k][1] * plan.fb[k][0];
      plan.fa[k][0] = re * scale;
      plan.fa[k][1] = im * scale;
    }
    fftw_execute_dft_c2r(plan.backward, plan.fa, plan.a);
    std::copy(plan.a, plan.a + sum.Mass.size(), sum.Mass.begin());
  }
  HoldAndTrim(sum);
  return sum;
}

void LatticeConvolver::HoldAndTrim(LatticeMass& mass) const {
  std::vector<double>& m = mass.Mass;
  // Hold at the top cell.
  const std::int64_t top_index = top_ - mass.Offset;
  if (top_index >= 0 && top_index + 1 < static_cast<std::int64_t>(m.size())) {
    double above = 0;
    for (std::size_t i = static_cast<std::size_t>(top_index) + 1; i < m.size(); ++i) above += m[i];
    m.resize(static_cast<std::size_t>(top_index) + 1);
    m.back() += above;
  }
  // Trim the low end, then the high end below the top cell.
  std::size_t low = 0;
  double low_mass = 0;
  while (low + 1 < m.size() && low_mass + m[low] < trim_) low_mass += m[low++];
  std::size_t high = m.size() - 1;
  double high_mass = 0;
  const bool at_top = mass.Offset + static_cast<std::int64_t>(high) == top_;
  if (!at_top)
    while (high > low && high_mass + m[high] < trim_) high_mass += m[high--];
  if (low == 0 && high == m.size() - 1) return;
  m[low] += low_mass;
  m[high] += high_mass;
  m.erase(m.begin() + static_cast<std::ptrdiff_t>(high) + 1, m.end());
  m.erase(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(low));
  mass.Offset += static_cast<std::int64_t>(low);
}

void PairwiseSum::Push(LatticeMass term) {
  pending_.emplace_back(0, std::move(term));
  while (pending_.size() >= 2 && pending_[pending_.size() - 2].first == pending_.back().first) {
    auto right = std::move(pending_.back());
    pending_.pop_back();
    auto& left = pending_.back();
    left.second = convolver_.Add(left.second, right.second);
    ++left.first;
  }
}

LatticeMass PairwiseSum::Finish() {
  if (pending_.empty()) return LatticeMass{0, {1.0}};
  while (pending_.size() >= 2) {
    auto right = std::move(pending_.back());
    pending_.pop_back();
    pending_.back().second = convolver_.Add(pending_.back().second, right.second);
  }
  LatticeMass sum = std::move(pending_.back().second);
  pending_.clear();
  return sum;
}

}  // namespace dorvak
