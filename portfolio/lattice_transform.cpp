#include "portfolio/lattice_transform.h"

#include <fftw3.h>

#include <algorithm>  // for fill, min
#include <cmath>      // for exp, log, floor, ceil

namespace dorvak {

std::size_t TransformSizeAtLeast(std::size_t cells) {
  std::size_t octave = 64;
  while (octave < cells) octave *= 2;
  for (const std::size_t eighths : {5, 6, 7})
    if (octave / 8 * eighths >= cells) return octave / 8 * eighths;
  return octave;
}

LatticeWindow WindowFor(double low, double h, std::size_t size) {
  LatticeWindow window;
  window.Step = h;
  window.Bottom = static_cast<std::int64_t>(std::floor(std::max(low, 0.0) / h));
  window.Size = size;
  // What wraps from above comes back damped to 1e-8.
  window.Tilt = 8 * std::log(10.0) / static_cast<double>(size);
  return window;
}

Transform LatticeTransforms::One(const LatticeWindow& window) {
  return {std::vector<std::complex<double>>(window.Size / 2 + 1, 1.0), 0.0};
}

struct LatticeTransforms::Plan {
  std::size_t size;
  double* real;
  fftw_complex* freq;
  fftw_plan forward;
  fftw_plan backward;
  explicit Plan(std::size_t n) : size(n) {
    real = fftw_alloc_real(n);
    freq = fftw_alloc_complex(n / 2 + 1);
    const int len = static_cast<int>(n);
    forward = fftw_plan_dft_r2c_1d(len, real, freq, FFTW_ESTIMATE);
    backward = fftw_plan_dft_c2r_1d(len, freq, real, FFTW_ESTIMATE);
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
                                     const std::vector<LatticeNode>& success, Transform& into) {
  Plan& plan = PlanFor(window.Size);
  const std::size_t n = plan.size;
  const auto cells = static_cast<std::int64_t>(n);
  std::fill(plan.real, plan.real + n, 0.0);
  // Tilted from the term's lowest cell, so that no weight is above 1.
  std::int64_t lowest = 0;
  if (q >= 1) {
    lowest = success.front().Cell;
    for (const LatticeNode& node : success) lowest = std::min(lowest, node.Cell);
  }
  double scale = 0;
  if (q < 1) {
    plan.real[0] = 1 - q;
    scale = 1 - q;
  }
  for (const LatticeNode& node : success) {
    const double w =
        q * node.Mass * std::exp(-window.Tilt * static_cast<double>(node.Cell - lowest));
    plan.real[node.Cell % cells] += w;
    scale += w;
  }
  fftw_execute_dft_r2c(plan.forward, plan.real, plan.freq);
  const double inverse = 1 / scale;
  std::complex<double>* values = into.Values.data();
  const std::size_t bins = n / 2 + 1;
  for (std::size_t k = 0; k < bins; ++k)
    values[k] *= std::complex<double>(plan.freq[k][0] * inverse, plan.freq[k][1] * inverse);
  into.LogScale += std::log(scale) - window.Tilt * static_cast<double>(lowest);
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
  const std::size_t bins = into.Values.size();
  if (chance >= 1) {
    for (std::size_t k = 0; k < bins; ++k) into.Values[k] *= works.Values[k];
    into.LogScale += works.LogScale;
    return;
  }
  const double worked = chance * std::exp(works.LogScale);
  const double scale = (1 - chance) + worked;
  const double fails = (1 - chance) / scale;
  const double weight = worked / scale;
  for (std::size_t k = 0; k < bins; ++k) into.Values[k] *= fails + weight * works.Values[k];
  into.LogScale += std::log(scale);
}

}  // namespace dorvak
