// Time to print TEST2.DAT into a report file: reading the data file again,
// the fit, both pages and the close (aim: well under 10 ms).
#include <benchmark/benchmark.h>

#include <fstream>  // for ifstream
#include <sstream>  // for ostringstream

#include "report/print_command.h"
#include "tests/support/test_pc.h"

namespace {

std::string SampleFile() {
  std::ifstream in(std::string(DORVAK_SOURCE_DIR) + "/dist/TEST2.DAT", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_PrintTest2IntoFile(benchmark::State& state) {
  testing_support::TestPc test;
  const std::string data = SampleFile();
  if (data.empty()) {
    state.SkipWithError("TEST2.DAT not found in dist/");
    return;
  }
  test.drive_c().Write("WORK/TEST2.DAT", data);
  test.environment().Set("DVPRPORT", "REPORT.PS");
  for (auto _ : state) {
    const auto end = dorvak::PrintCommand(test.pc(), "C:\\WORK\\TEST2.DAT");
    if (end.exit_code != 0) state.SkipWithError("the print command failed");
  }
}
BENCHMARK(BM_PrintTest2IntoFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
