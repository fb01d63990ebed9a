// The lattice's two kernels per call, on one core: a term's allocation
// (AllocateSuccess) a few cells wide, a few hundred, a few thousand and cut
// by a minimum, and the multiplication of a term into a product
// (MultiplyTerm) summed directly and by the half-size transform. A correlated
// total calls each about 50,000 times.
#include <benchmark/benchmark.h>

#include <cmath>  // for log

#include "portfolio/lattice_mass.h"
#include "portfolio/lattice_transform.h"

namespace {

struct Term {
  double shift, mu, sigma, minimum;
};

// Sizes about 10, 300 and 3,000 cells wide on a step of 1, and the middle one
// cut at 250.
constexpr Term kTerms[] = {{0, 2.3, 0.5, 0}, {0, 5.7, 0.5, 0}, {0, 8.0, 0.5, 0}, {0, 5.7, 0.5, 250}};

void BM_AllocateSuccess(benchmark::State& state) {
  const Term& t = kTerms[state.range(0)];
  std::size_t nodes = 0;
  for (auto _ : state) {
    const dorvak::LatticeAllocation a =
        dorvak::AllocateSuccess(t.shift, t.mu, t.sigma, 1.0, 1 << 20, 1e-10, t.minimum);
    nodes = a.Nodes.size();
    benchmark::DoNotOptimize(a);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_AllocateSuccess)->DenseRange(0, 3)->ArgName("term")->Unit(benchmark::kMicrosecond);

// A term into a product on 4,096 cells: one of 300 cells with every
// frequency live (by the half-size transform), and one of 10 cells with 30
// live (summed directly).
void BM_MultiplyTerm(benchmark::State& state) {
  const Term& t = kTerms[state.range(0)];
  const dorvak::LatticeWindow window = dorvak::WindowFor(0, 1.0, 4096);
  const dorvak::LatticeAllocation success =
      dorvak::AllocateSuccess(t.shift, t.mu, t.sigma, 1.0, window.Top(), 1e-10);
  dorvak::LatticeTransforms transforms;
  dorvak::Transform product = dorvak::LatticeTransforms::One(window);
  product.Live = static_cast<std::size_t>(state.range(1));
  for (auto _ : state) {
    transforms.MultiplyTerm(window, 1e-9, success, product);
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_MultiplyTerm)
    ->Args({1, 2049})
    ->Args({0, 30})
    ->ArgNames({"term", "live"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
