// Speed of the model: fits per second for one and two curves, and the text
// form of values. Aim: at least 1,000,000 one-curve fits a second on one core.
#include <benchmark/benchmark.h>

#include <array>  // for array

#include "model/axis_scaling.h"
#include "model/graph_spec.h"
#include "model/lognormal_fit.h"

namespace {

dorvak::GraphSpec Request(int curves) {
  dorvak::GraphSpec spec;
  spec.CurveCount = curves;
  spec.Curves[0] = {10, 100, 0.7, 0};
  spec.Curves[1] = {25, 400, 0.3, 5};
  return spec;
}

void BM_ComputeResults(benchmark::State& state) {
  dorvak::GraphSpec spec = Request(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(spec);
    dorvak::GraphResults results = dorvak::ComputeResults(spec);
    benchmark::DoNotOptimize(results);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));  // curves fitted
}
BENCHMARK(BM_ComputeResults)->Arg(1)->Arg(2);

void BM_FormatValue(benchmark::State& state) {
  const std::array<double, 8> values = {0, 0.03125, 3.14159, 12.5, 1234.56, 12345, 1e36, -0.25};
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = dorvak::FormatValue(values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatValue);

}  // namespace

BENCHMARK_MAIN();
