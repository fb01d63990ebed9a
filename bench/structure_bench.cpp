// What the structure of a portfolio costs beside the lattice, on one core:
// the exact moments and the law of the number of successes of 1,000 and
// 100,000 prospects in 20 plays (half of them inside the other half),
// correlated or not, with or without a minimum size that cuts them; and the
// Monte Carlo method on 1,000 of them. The law needs no more than the
// lattice's time (50 ms at 1,000).
#include <benchmark/benchmark.h>

#include <cmath>   // for exp
#include <random>  // for mt19937_64, uniform_real_distribution

#include "portfolio/total_methods.h"
#include "portfolio/totals.h"

namespace {

dorvak::Portfolio Generated(int prospects, bool correlated, bool minimum) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> u(0, 1);
  dorvak::Portfolio p;
  constexpr int kPlays = 20;
  for (int k = 0; k < kPlays; ++k) {
    dorvak::Play play;
    play.Chance = 0.5 + 0.5 * u(random);
    play.Parent = k < kPlays / 2 ? dorvak::kNoPlay : k - kPlays / 2;
    play.Correlation = correlated ? (k < kPlays / 2 ? 0.3 : 0.6) : 0;
    p.Plays.push_back(play);
  }
  for (int i = 0; i < prospects; ++i) {
    const double f05 = std::exp(1 + 6 * u(random));
    const double f95 = f05 / (5 + 45 * u(random));
    dorvak::RiskedTerm term = dorvak::TermFromCurve({f95, f05, 0.05 + 0.4 * u(random), 0});
    term.Play = i % kPlays;
    term.MP *= dorvak::ChainChance(p, term.Play);
    p.Terms.push_back(term);
  }
  if (minimum) p.Minimum = 20;
  return p;
}

void BM_Moments(benchmark::State& state) {
  const dorvak::Portfolio p =
      Generated(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(dorvak::ExactMoments(p, 1));
}
BENCHMARK(BM_Moments)
    ->ArgsProduct({{1000, 100000}, {0, 1}, {0, 1}})
    ->ArgNames({"prospects", "correlated", "minimum"})
    ->Unit(benchmark::kMillisecond);

void BM_SuccessLaw(benchmark::State& state) {
  const dorvak::Portfolio p =
      Generated(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(dorvak::SuccessLaw(p, 1));
}
BENCHMARK(BM_SuccessLaw)
    ->ArgsProduct({{1000, 100000}, {0, 1}, {0, 1}})
    ->ArgNames({"prospects", "correlated", "minimum"})
    ->Unit(benchmark::kMillisecond);

void BM_MonteCarlo(benchmark::State& state) {
  const dorvak::Portfolio p = Generated(1000, true, true);
  dorvak::TotalsOptions options;
  options.Method = dorvak::TotalsMethod::kMonteCarlo;
  options.Samples = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    const dorvak::TotalMoments m = dorvak::ExactMoments(p, 1);
    benchmark::DoNotOptimize(dorvak::MonteCarloTotal(p, 1, m, options, {}));
  }
}
BENCHMARK(BM_MonteCarlo)->Arg(1'000'000)->ArgName("samples")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
