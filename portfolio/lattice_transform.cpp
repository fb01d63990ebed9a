#include "portfolio/lattice_transform.h"

#include <fftw3.h>

#include <algorithm>  // for fill, min
#include <cmath>      // for exp, log, floor, cos, sin, cosh, sinh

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

struct LatticeTransforms::Plan {
  std::size_t size;
  double* real;
  fftw_complex* freq;
  fftw_plan forward;
  fftw_plan backward;
  // The kernel's cells either side of a node, tilted, at each frequency w:
  // 2 cosh(tilt) cos(w) and 2 sinh(tilt) sin(w).
  std::vector<double> cosines, sines;
  explicit Plan(std::size_t n) : size(n) {
    real = fftw_alloc_real(n);
    freq = fftw_alloc_complex(n / 2 + 1);
    const int len = static_cast<int>(n);
    forward = fftw_plan_dft_r2c_1d(len, real, freq, FFTW_ESTIMATE);
    backward = fftw_plan_dft_c2r_1d(len, freq, real, FFTW_ESTIMATE);
    const double tilt = TiltFor(n);
    const double pi = 3.14159265358979323846;
    cosines.resize(n / 2 + 1);
    sines.resize(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) {
      const double w = 2 * pi * static_cast<double>(k) / static_cast<double>(n);
      cosines[k] = 2 * std::cosh(tilt) * std::cos(w);
      sines[k] = 2 * std::sinh(tilt) * std::sin(w);
    }
  }
  ~Plan() {
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    fftw_free(real);
    fftw_free(freq);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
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
  const std::size_t n = plan.size;
  const auto cells = static_cast<std::int64_t>(n);
  const std::vector<LatticeNode>& nodes = success.Nodes;
  std::fill(plan.real, plan.real + n, 0.0);
  // Tilted from the term's lowest cell, so that no weight is far above 1.
  const std::int64_t lowest = q < 1 ? 0 : nodes.front().Cell;
  const double step_down = std::exp(-window.Tilt);
  double weight = 0;
  std::int64_t previous = -2;
  double tilted = 0;   // the success's tilted mass
  double at_zero = 0;  // its mass at cell 0
  for (const LatticeNode& node : nodes) {
    weight = node.Cell == previous + 1
                 ? weight * step_down
                 : std::exp(-window.Tilt * static_cast<double>(node.Cell - lowest));
    previous = node.Cell;
    const double w = node.Mass * weight;
    plan.real[node.Cell % cells] += w;
    tilted += w;
    if (node.Cell == 0) at_zero = node.Mass;
  }
  fftw_execute_dft_r2c(plan.forward, plan.real, plan.freq);
  const double h = window.Step;
  double a = success.ExcessSecondMoment / (2 * h * h);
  a = a > 0.125 ? 0.125 : a;  // a point mass half way between two nodes
  // Below cell 0 there is no cell: the kernel's -a m0 there goes back, and
  // 2 (-a m0) to cell 0 and a m0 from cell 1 instead. Only a window from 0
  // has no cell below; above 0 the shift is part of the sum.
  const double fold = window.Bottom == 0 ? a * at_zero : 0;
  const double atom = 1 - q;
  // The value at frequency 0 normalises the product.
  const double at_0 = atom + q * ((1 + 2 * a - a * plan.cosines[0]) * tilted +
                                  fold * (plan.cosines[0] - 2));
  const double inverse = 1 / at_0;
  std::complex<double>* values = into.Values.data();
  const std::size_t bins = into.Live;
  const double* cosines = plan.cosines.data();
  const double* sines = plan.sines.data();
  // In real arithmetic: the complex product's checks for infinities cost
  // more than the product.
  for (std::size_t k = 0; k < bins; ++k) {
    const double sr = plan.freq[k][0], si = plan.freq[k][1];
    const double kr = 1 + 2 * a - a * cosines[k], ki = -a * sines[k];
    const double fr = atom + q * (kr * sr - ki * si + fold * (cosines[k] - 2));
    const double fi = q * (kr * si + ki * sr + fold * sines[k]);
    const double vr = values[k].real(), vi = values[k].imag();
    values[k] = {(vr * fr - vi * fi) * inverse, (vr * fi + vi * fr) * inverse};
  }
  into.LogScale += std::log(at_0) - window.Tilt * static_cast<double>(lowest);
  Trim(into);
}

std::vector<double> LatticeTransforms::Masses(const LatticeWindow& window, const Transform& sum) {
  Plan& plan = PlanFor(window.Size);
  const std::size_t n = plan.size;
  const std::size_t bins = n / 2 + 1;
  for (std::size_t k = 0; k < bins; ++k) {
    plan.freq[k][0] = sum.Values[k].real();
    plan.freq[k][1] = sum.Values[k].imag();
  }
  fftw_execute_dft_c2r(plan.backward, plan.freq, plan.real);
  // Untilted: the mass at cell c is e^(Tilt c + LogScale) times the value.
  const double base =
      window.Tilt * static_cast<double>(window.Bottom) + sum.LogScale - std::log(static_cast<double>(n));
  std::vector<double> masses(n);
  const auto cells = static_cast<std::int64_t>(n);
  const std::size_t start = static_cast<std::size_t>(window.Bottom % cells);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = start + i < n ? start + i : start + i - n;
    masses[i] = plan.real[j] * std::exp(window.Tilt * static_cast<double>(i) + base);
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
