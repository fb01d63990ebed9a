// dv927 --estimates over 10,000 data files in one process (files a second on
// one core, the files in the page cache; aim: 50,000 or more), beside a shell
// loop that starts one dv927 per file (aim: the one process at least 100
// times as fast). Run: build/bench/batch_estimates_bench
#include <benchmark/benchmark.h>

#include <cstdio>      // for fopen, FILE
#include <cstdlib>     // for system
#include <filesystem>  // for path, current_path
#include <string>      // for string

#include "cli/batch_print.h"
#include "cli/command_line.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;
constexpr int kShellLoopFiles = 300;

// kFiles data files of one or two curves with varied amounts, and the list
// of their names, relative to the folder, as `ls` would give them.
class Folder {
 public:
  Folder() {
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "P" + std::to_string(i) + ".DAT";
      const double f95 = 1 + i % 97, f05 = f95 * (3 + i % 13);
      std::string data = "DORVAK92.7\r\nPlay " + std::to_string(i) + "\r\nSub\r\nbarrels\r\n";
      const int curves = 1 + i % 2;
      data += std::to_string(curves) + "\r\n";
      for (int k = 0; k < curves; ++k)
        data += "0." + std::to_string(5 + i % 5) + "\r\n0\r\n" + std::to_string(f95 * (k + 1)) +
                "\r\n" + std::to_string(f05 * (k + 1)) + "\r\n";
      folder_.Write(name, data);
      list += name + "\n";
    }
    folder_.Write("list.txt", list);
  }
  const fs::path& path() const { return folder_.path(); }

 private:
  testing_support::TempFolder folder_;
};

const Folder& Files() {
  static const Folder folder;
  return folder;
}

int EstimatesOfAll(const std::string& format, std::FILE* out) {
  const fs::path& folder = Files().path();
  const auto line = dorvak::cli::ParseDv927Arguments(
      {"--estimates", "--files-from", (folder / "list.txt").string(), "--format", format});
  platform::ProcessEnvironment environment;
  auto files = platform::DosFileSystem::FromHost(environment, folder.string());
  return dorvak::cli::BatchEstimates(line, files, {stdin, out, stderr, folder.string()});
}

void BM_OneProcessForAllFiles(benchmark::State& state, const std::string& format) {
  std::FILE* out = std::fopen("/dev/null", "w");
  EstimatesOfAll(format, out);  // the files into the page cache
  for (auto _ : state)
    if (EstimatesOfAll(format, out) != 0) state.SkipWithError("a file failed");
  std::fclose(out);
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(kFiles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_OneProcessForAllFiles, csv, std::string("csv"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OneProcessForAllFiles, json, std::string("json"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OneProcessForAllFiles, jsonl, std::string("jsonl"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OneProcessForAllFiles, text, std::string("text"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same estimates as a user would get them without the list: a process
// per file, started by the shell.
void BM_ShellLoopOfOneProcessPerFile(benchmark::State& state) {
  const std::string script = "cd '" + Files().path().string() + "' && head -n " +
                             std::to_string(kShellLoopFiles) +
                             " list.txt | while read f; do '" + DV927_PATH +
                             "' --estimates \"$f\" --format csv; done > /dev/null";
  for (auto _ : state)
    if (std::system(script.c_str()) != 0) state.SkipWithError("the loop failed");
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kShellLoopFiles),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ShellLoopOfOneProcessPerFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
