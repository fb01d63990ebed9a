// Drawing one screen graph and showing it in each kind of terminal. Aims:
// the text graph at 80 x 25 under 2 ms and 20 KB on one core; a sixel
// picture fitted to an 80 x 25 or 80 x 24 window (8 x 16 cells), drawing
// included, under 5 ms. The bytes counter shows what one view sends.
#include <benchmark/benchmark.h>

#include "graph/screen_graph.h"
#include "graph/text_graph.h"
#include "platform/terminal/terminal_graphics.h"
#include "tests/graph/graph_fixture.h"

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
    const std::string out = encode(graph);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_DrawAndSixel(benchmark::State& state) {
  Measure(state, [](const Graph& g) { return platform::EncodeSixel(g.Draw()); });
}
void BM_DrawAndFittedSixel80x25(benchmark::State& state) {
  Measure(state, [](const Graph& g) {
    return platform::EncodeSixel(g.Draw(), platform::PlaceSixel(80, 25, {8, 16}).size);
  });
}
void BM_DrawAndFittedSixel80x24(benchmark::State& state) {
  Measure(state, [](const Graph& g) {
    return platform::EncodeSixel(g.Draw(), platform::PlaceSixel(80, 24, {8, 16}).size);
  });
}
// The shrink alone, the larger part of a fitted picture.
void BM_ShrinkKeepingInk80x25(benchmark::State& state) {
  const platform::Framebuffer frame = Graph().Draw();
  const platform::PixelSize size = platform::PlaceSixel(80, 25, {8, 16}).size;
  for (auto _ : state) benchmark::DoNotOptimize(platform::ShrinkKeepingInk(frame, size.width, size.height));
}
void BM_DrawAndKitty(benchmark::State& state) {
  Measure(state, [](const Graph& g) { return platform::EncodeKitty(g.Draw()); });
}
// Laying the text graph out and encoding it, at columns x rows.
void BM_TextGraph(benchmark::State& state) {
  const platform::CellGridSize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  Measure(state, [size](const Graph& g) {
    return platform::EncodeCells(dorvak::LayOutTextGraph(g.spec, g.results, g.ticks, size));
  });
}
BENCHMARK(BM_DrawAndSixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAndFittedSixel80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAndFittedSixel80x24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkKeepingInk80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAndKitty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextGraph)->Args({80, 25})->Args({200, 60})->Args({300, 90})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
