// Drawing one screen graph and encoding it for each kind of terminal
// picture. Aims: drawing plus the sixel encoding under 20 ms; under 100 KB
// for the sixel or kitty picture. The bytes counter shows what one frame
// sends.
#include <benchmark/benchmark.h>

#include "platform/terminal_graphics.h"
#include "screen/screen_graph.h"
#include "tests/screen/graph_fixture.h"

namespace {

struct Graph {
  dorvak::GraphSpec spec = screen_fixture::MakeSpec(2, 1, 0.6);
  dorvak::GraphResults results = screen_fixture::MakeResults(spec);
  dorvak::TickChoice ticks = dorvak::ChooseTicks(spec, results);
  platform::Framebuffer Draw() const {
    platform::Framebuffer frame;
    dorvak::DrawScreenGraph(frame, spec, results, ticks);
    return frame;
  }
};

void BM_Draw(benchmark::State& state) {
  const Graph graph;
  for (auto _ : state) benchmark::DoNotOptimize(graph.Draw());
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

template <typename Encode>
void Measure(benchmark::State& state, Encode encode) {
  const Graph graph;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = encode(graph.Draw());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_DrawAndSixel(benchmark::State& state) { Measure(state, platform::EncodeSixel); }
void BM_DrawAndKitty(benchmark::State& state) { Measure(state, platform::EncodeKitty); }
void BM_DrawAndSymbols80x25(benchmark::State& state) {
  Measure(state, [](const platform::Framebuffer& f) {
    return platform::EncodeSymbols(f, platform::FitSymbolArea(80, 25, 0.5),
                                   platform::SymbolColours::kTrueColour);
  });
}
void BM_DrawAndSymbols160x50(benchmark::State& state) {
  Measure(state, [](const platform::Framebuffer& f) {
    return platform::EncodeSymbols(f, platform::FitSymbolArea(160, 50, 0.5),
                                   platform::SymbolColours::kTrueColour);
  });
}
BENCHMARK(BM_DrawAndSixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAndKitty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAndSymbols80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAndSymbols160x50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
