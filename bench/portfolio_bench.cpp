// Totals of generated portfolios on one core: 1,000, 10,000 and 100,000
// prospects, independent and in plays of 50. Aims: 1,000 in 50 ms, 10,000 in
// 0.5 s, 100,000 in 5 s with peak memory (maxrss, in the counters) at most
// 200 MB. BM_LatticeTotal is all a command computes (in plays, each play's
// total too), BM_PortfolioTotal the portfolio's total alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>    // for exp
#include <random>   // for mt19937_64, uniform_real_distribution
#include <variant>  // for get_if

#include "portfolio/total_methods.h"
#include "portfolio/totals.h"

namespace {

dorvak::Portfolio Generated(int prospects, bool in_plays) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> u(0, 1);
  dorvak::Portfolio p;
  constexpr int kPlaySize = 50;
  if (in_plays)
    for (int i = 0; i < (prospects + kPlaySize - 1) / kPlaySize; ++i) {
      dorvak::Play play;
      play.Chance = 0.4 + 0.5 * u(random);
      p.Plays.push_back(play);
    }
  for (int i = 0; i < prospects; ++i) {
    const double f05 = std::exp(1 + 6 * u(random));  // about 3 to 3,000
    const double f95 = f05 / (5 + 45 * u(random));
    dorvak::RiskedTerm term = dorvak::TermFromCurve({f95, f05, 0.05 + 0.4 * u(random), 0});
    if (in_plays) {
      term.Play = i / kPlaySize;
      term.MP *= p.Plays[static_cast<std::size_t>(term.Play)].Chance;
    }
    p.Terms.push_back(term);
  }
  return p;
}

void BM_LatticeTotal(benchmark::State& state) {
  const dorvak::Portfolio p = Generated(static_cast<int>(state.range(0)), state.range(1) != 0);
  double error = 0;
  for (auto _ : state) {
    const dorvak::TotalsOutcome out = dorvak::ComputeTotals(p, {});
    if (!out.Totals.empty()) error = out.Totals[0].EstimatedError;
    benchmark::DoNotOptimize(out);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["error"] = error;
}
BENCHMARK(BM_LatticeTotal)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"prospects", "plays"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PortfolioTotal(benchmark::State& state) {
  const dorvak::Portfolio p = Generated(static_cast<int>(state.range(0)), state.range(1) != 0);
  const dorvak::TotalMoments moments = dorvak::ExactMoments(p, 1);
  double error = 0;
  for (auto _ : state) {
    auto out = dorvak::LatticeTotal(p, 1, dorvak::kNoPlay, moments, {}, [](std::size_t) {});
    if (const auto* total = std::get_if<dorvak::TotalEstimates>(&out)) error = total->EstimatedError;
    benchmark::DoNotOptimize(out);
  }
  state.counters["error"] = error;
}
BENCHMARK(BM_PortfolioTotal)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"prospects", "plays"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
