#include "portfolio/lattice_transform.h"

#include <fftw3.h>

#include <algorithm>  // for fill, min
#include <cmath>      // for exp, log, log2, floor, cos, sin, cosh, sinh
#include <utility>    // for pair

#include "portfolio/spectrum_kernels.h"

namespace dorvak {

std::size_t TransformSizeAtLeast(std::size_t cells) {
  std::size_t octave = 64;
  while (octave < cells) octave *= 2;
  for (const std::size_t eighths : {5, 6, 7})
    if (octave / 8 * eighths >= cells) return octave / 8 * eighths;
  return octave;
}

namespace {

// What wraps from above comes back damped to 1e-8.
double TiltFor(std::size_t size) { return 8 * std::log(10.0) / static_cast<double>(size); }

// A term's transform is summed cell by cell, frequency by frequency, where
// that takes fewer products than this share of n log2 n; four times the share
// once a transform's buffers outgrow the caches (more than kCachedCells), where
// a transform of n cells costs four times as much a cell.
constexpr double kDirectShare = 0.05;
constexpr std::size_t kCachedCells = std::size_t{1} << 16;

}  // namespace

LatticeWindow WindowFor(double low, double h, std::size_t size) {
  LatticeWindow window;
  window.Step = h;
  window.Bottom = static_cast<std::int64_t>(std::floor(std::max(low, 0.0) / h));
  window.Size = size;
  window.Tilt = TiltFor(size);
  return window;
}

Transform LatticeTransforms::One(const LatticeWindow& window) {
  return {std::vector<std::complex<double>>(window.Size / 2 + 1, 1.0), 0.0, window.Size / 2 + 1};
}

namespace {

// Drops the values of the highest frequencies once they are negligible.
void Trim(Transform& t) {
  constexpr double kNegligible = 1e-60;  // of the squared magnitude
  while (t.Live > 1 && std::norm(t.Values[t.Live - 1]) < kNegligible) t.Values[--t.Live] = 0;
}

}  // namespace

// A real transform of even size n is done as a complex one of size n / 2
// (the even cells its real parts, the odd cells its imaginary parts), split
// afterwards: FFTW plans a complex transform in tens of microseconds and a
// real one in a millisecond or more, and both run as fast. One forward plan
// serves both ways: an inverse is the conjugate of the forward transform of
// the conjugate.
struct LatticeTransforms::Plan {
  std::size_t size;
  std::size_t half;
  fftw_complex* cells;  // the input, all 0 between transforms
  fftw_complex* freq;
  fftw_plan forward;
  // e^(i w) at the frequencies w = 2 pi k / n, k = 0 ... n / 2.
  std::vector<std::complex<double>> roots;
  // The kernel's cells either side of a node, tilted, at frequency w:
  // 2 cosh(tilt) cos(w) and 2 sinh(tilt) sin(w), from the roots.
  double two_cosh_tilt, two_sinh_tilt;
  // A term's transform, and the cells it set.
  std::vector<std::complex<double>> spectrum;
  std::vector<std::pair<std::size_t, double>> set;

  explicit Plan(std::size_t n) : size(n), half(n / 2) {
    cells = fftw_alloc_complex(half);
    freq = fftw_alloc_complex(half);
    forward = fftw_plan_dft_1d(static_cast<int>(half), cells, freq, FFTW_FORWARD, FFTW_ESTIMATE);
    std::fill(cells[0], cells[0] + 2 * half, 0.0);
    const double tilt = TiltFor(n);
    two_cosh_tilt = 2 * std::cosh(tilt);
    two_sinh_tilt = 2 * std::sinh(tilt);
    const double pi = 3.14159265358979323846;
    roots.resize(half + 1);
    for (std::size_t k = 0; k <= half; ++k) {
      const double w = 2 * pi * static_cast<double>(k) / static_cast<double>(n);
      roots[k] = {std::cos(w), std::sin(w)};
    }
  }
  ~Plan() {
    fftw_destroy_plan(forward);
    fftw_free(cells);
    fftw_free(freq);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  void Add(std::size_t cell, double mass) { set.push_back({cell, mass}); }

  // The transform sum_c x_c e^(-i w_k c), k = 0 ... bins - 1 (bins <= n / 2
  // + 1), of the cells added, which are then cleared: true when it is in
  // spectrum, false when it is to be split from freq, the transform of half
  // size.
  bool Forward(std::size_t bins) {
    // A few cells at a few frequencies are cheaper summed than transformed.
    const double direct = static_cast<double>(set.size()) * static_cast<double>(bins);
    const double share = size > kCachedCells ? 4 * kDirectShare : kDirectShare;
    const bool summed =
        direct <= share * static_cast<double>(size) * std::log2(static_cast<double>(size));
    if (summed) {
      spectrum.resize(bins);
      Direct(bins);
    } else {
      for (const auto& [cell, mass] : set) cells[cell / 2][cell % 2] += mass;
      fftw_execute(forward);
      for (const auto& [cell, mass] : set) cells[cell / 2][cell % 2] = 0;
    }
    set.clear();
    return summed;
  }

  void Direct(std::size_t bins) {
    double* out = reinterpret_cast<double*>(spectrum.data());
    std::fill(out, out + 2 * bins, 0.0);
    // e^(-i w_k c) by turning e^(-i w_1 c) k times, set again from the
    // table every kTurns frequencies so that rounding cannot build up: no
    // reads all over a table larger than the caches. Four cells at a time,
    // whose turns are independent.
    constexpr std::size_t kTurns = 64;
    constexpr std::size_t kLanes = 4;
    const std::size_t count = set.size();
    for (std::size_t first = 0; first < count; first += kLanes) {
      double mass[kLanes] = {}, tr[kLanes] = {}, ti[kLanes] = {};
      std::size_t cell[kLanes] = {}, j[kLanes] = {}, run_step[kLanes] = {};
      for (std::size_t l = 0; l < kLanes && first + l < count; ++l) {
        cell[l] = set[first + l].first;
        mass[l] = set[first + l].second;
        const std::complex<double> turn = Phase(cell[l]);
        tr[l] = turn.real();
        ti[l] = turn.imag();
        run_step[l] = cell[l] * kTurns % size;
      }
      for (std::size_t start = 0; start < bins; start += kTurns) {
        double pr[kLanes], pi[kLanes];
        for (std::size_t l = 0; l < kLanes; ++l) {
          const std::complex<double> phase = Phase(j[l]);
          pr[l] = mass[l] * phase.real();
          pi[l] = mass[l] * phase.imag();
          j[l] += run_step[l];
          if (j[l] >= size) j[l] -= size;
        }
        const std::size_t end = std::min(bins, start + kTurns);
        for (std::size_t k = start; k < end; ++k) {
          double sr = 0, si = 0;
          for (std::size_t l = 0; l < kLanes; ++l) {
            sr += pr[l];
            si += pi[l];
            const double r = pr[l] * tr[l] - pi[l] * ti[l];
            pi[l] = pr[l] * ti[l] + pi[l] * tr[l];
            pr[l] = r;
          }
          out[2 * k] += sr;
          out[2 * k + 1] += si;
        }
      }
    }
  }

  // e^(-i 2 pi j / n), 0 <= j < n.
  std::complex<double> Phase(std::size_t j) const {
    return j <= half ? std::conj(roots[j]) : roots[size - j];
  }

  // The real cells x_c = (1 / n) sum_k X_k e^(i w_k c) of a real sequence's
  // transform X (k = 0 ... n / 2, the rest its conjugates) into out.
  void Inverse(const std::vector<std::complex<double>>& x, std::vector<double>& out) {
    for (std::size_t k = 0; k < half; ++k) {
      const std::complex<double> a = x[k];
      const std::complex<double> b = std::conj(x[half - k]);
      const std::complex<double> even = 0.5 * (a + b);
      const std::complex<double> odd = 0.5 * (a - b) * roots[k];
      const std::complex<double> y = std::conj(even + std::complex<double>{0, 1} * odd);
      cells[k][0] = y.real();
      cells[k][1] = y.imag();
    }
    fftw_execute(forward);
    std::fill(cells[0], cells[0] + 2 * half, 0.0);
    out.resize(size);
    const double scale = 1 / static_cast<double>(half);
    for (std::size_t j = 0; j < half; ++j) {
      out[2 * j] = freq[j][0] * scale;
      out[2 * j + 1] = -freq[j][1] * scale;
    }
  }
};

LatticeTransforms::LatticeTransforms() = default;
LatticeTransforms::~LatticeTransforms() = default;

LatticeTransforms::Plan& LatticeTransforms::PlanFor(std::size_t size) {
  auto& plan = plans_[size];
  if (!plan) plan = std::make_unique<Plan>(size);
  return *plan;
}

void LatticeTransforms::MultiplyTerm(const LatticeWindow& window, double q,
                                     const LatticeAllocation& success, Transform& into) {
  Plan& plan = PlanFor(window.Size);
  const auto cells = static_cast<std::int64_t>(plan.size);
  const std::vector<LatticeNode>& nodes = success.Nodes;
  // Tilted from the term's lowest cell, so that no weight is far above 1.
  const std::int64_t lowest = q < 1 ? 0 : nodes.front().Cell;
  // e^(-Tilt (cell - lowest)) from the node before, by the factor of the
  // gap, which is a cell over the body and doubles now and then in the tail.
  std::int64_t gap = 1;
  double step_down = std::exp(-window.Tilt);
  double weight = std::exp(-window.Tilt * static_cast<double>(nodes.front().Cell - lowest));
  std::int64_t previous = nodes.front().Cell;
  // The cell mod the window's size, from the node before: no division a
  // node.
  std::int64_t wrapped = previous % cells;
  double tilted = 0;   // the success's tilted mass
  double at_zero = 0;  // its mass at cell 0
  for (const LatticeNode& node : nodes) {
    if (node.Cell != previous) {
      if (node.Cell - previous != gap) {
        gap = node.Cell - previous;
        step_down = std::exp(-window.Tilt * static_cast<double>(gap));
      }
      weight *= step_down;
      wrapped = gap < cells ? wrapped + gap : node.Cell % cells;
      if (wrapped >= cells) wrapped -= cells;
      previous = node.Cell;
    }
    const double w = node.Mass * weight;
    plan.Add(static_cast<std::size_t>(wrapped), w);
    tilted += w;
    if (node.Cell == 0) at_zero = node.Mass;
  }
  const std::size_t bins = into.Live;
  const bool summed = plan.Forward(bins);
  const double h = window.Step;
  double a = success.ExcessSecondMoment / (2 * h * h);
  a = a > 0.125 ? 0.125 : a;  // a point mass half way between two nodes
  // Below cell 0 there is no cell: the kernel's -a m0 there goes back, and
  // 2 (-a m0) to cell 0 and a m0 from cell 1 instead. Only a window from 0
  // has no cell below; above 0 the shift is part of the sum.
  const double fold = window.Bottom == 0 ? a * at_zero : 0;
  const double atom = 1 - q;
  const double two_cosh = plan.two_cosh_tilt, two_sinh = plan.two_sinh_tilt;
  // The value at frequency 0 normalises the product.
  const double at_0 =
      atom + q * ((1 + 2 * a - a * two_cosh) * tilted + fold * (two_cosh - 2));
  const double inverse = 1 / at_0;
  // The term's factor at w over at_0, atom + q (K S + fold (C - 2 + i D)),
  // with the kernel K = 1 + 2a - a (C + i D), C = 2 cosh(tilt) cos w and
  // D = 2 sinh(tilt) sin w: linear in cos w and sin w, by these coefficients.
  const double qa = q * a * inverse, qfold = q * fold * inverse;
  const TermFactor factor{q * (1 + 2 * a) * inverse, qa * two_cosh, qa * two_sinh,
                          (atom - 2 * q * fold) * inverse, qfold * two_cosh, qfold * two_sinh};
  // The term's transform is read where it is made.
  double* values = reinterpret_cast<double*>(into.Values.data());
  const double* roots = reinterpret_cast<const double*>(plan.roots.data());
  if (summed)
    MultiplyBySpectrum(factor, roots, reinterpret_cast<const double*>(plan.spectrum.data()), bins,
                       values);
  else
    MultiplyBySplit(factor, roots, plan.freq[0], plan.half, bins, values);
  into.LogScale += std::log(at_0) - window.Tilt * static_cast<double>(lowest);
  Trim(into);
}

LatticeWindow LatticeTransforms::Coarser(const LatticeWindow& window, std::size_t ratio) {
  LatticeWindow coarse;
  coarse.Step = window.Step * static_cast<double>(ratio);
  coarse.Bottom = window.Bottom / static_cast<std::int64_t>(ratio);
  coarse.Size = window.Size / ratio;
  coarse.Tilt = TiltFor(coarse.Size);
  return coarse;
}

void LatticeTransforms::MultiplyCoarseTerm(const LatticeWindow& window, std::size_t ratio,
                                           double q, const LatticeAllocation& success,
                                           Transform& into) {
  const LatticeWindow coarse = Coarser(window, ratio);
  Transform& factor = coarse_factor_;
  factor.Values.assign(coarse.Size / 2 + 1, 1.0);
  factor.Live = factor.Values.size();
  factor.LogScale = 0;
  MultiplyTerm(coarse, q, success, factor);
  // Past its Live the factor is 0, as is the product there.
  const std::size_t cells = coarse.Size, half = cells / 2;
  const double* f = reinterpret_cast<const double*>(factor.Values.data());
  double* values = reinterpret_cast<double*>(into.Values.data());
  for (std::size_t k = 0; k < into.Live; ++k) {
    const std::size_t at = k % cells;
    // The values above half are the conjugates of those below.
    const std::size_t mirror = at <= half ? at : cells - at;
    const double fr = f[2 * mirror], fi = at <= half ? f[2 * mirror + 1] : -f[2 * mirror + 1];
    const double vr = values[2 * k], vi = values[2 * k + 1];
    values[2 * k] = vr * fr - vi * fi;
    values[2 * k + 1] = vr * fi + vi * fr;
  }
  into.LogScale += factor.LogScale;
  Trim(into);
}

std::vector<double> LatticeTransforms::Masses(const LatticeWindow& window, const Transform& sum) {
  Plan& plan = PlanFor(window.Size);
  const std::size_t n = plan.size;
  std::vector<double> cells;
  plan.Inverse(sum.Values, cells);
  // Untilted: the mass at cell c is e^(Tilt c + LogScale) times the value.
  const double base = window.Tilt * static_cast<double>(window.Bottom) + sum.LogScale;
  std::vector<double> masses(n);
  const auto count = static_cast<std::int64_t>(n);
  const std::size_t start = static_cast<std::size_t>(window.Bottom % count);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = start + i < n ? start + i : start + i - n;
    masses[i] = cells[j] * std::exp(window.Tilt * static_cast<double>(i) + base);
  }
  return masses;
}

void MultiplyPlay(double chance, const Transform& works, Transform& into) {
  const std::size_t bins = into.Live;
  if (chance >= 1) {
    for (std::size_t k = 0; k < bins; ++k) into.Values[k] *= works.Values[k];
    into.LogScale += works.LogScale;
    Trim(into);
    return;
  }
  const double worked = chance * std::exp(works.LogScale);
  const double scale = (1 - chance) + worked;
  const double fails = (1 - chance) / scale;
  const double weight = worked / scale;
  for (std::size_t k = 0; k < bins; ++k) into.Values[k] *= fails + weight * works.Values[k];
  into.LogScale += std::log(scale);
  Trim(into);
}

}  // namespace dorvak
