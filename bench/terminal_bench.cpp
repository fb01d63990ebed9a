// How much dv927 writes to the terminal: bytes per character typed into the
// name field (aim: at most 40; drawing the whole screen is about 2,000 to
// 4,000), and the time from start to the drawn title screen. Runs the real
// program in a pseudo-terminal; prints the figures.
#include <algorithm>  // for sort
#include <chrono>     // for steady_clock
#include <cstdio>     // for printf
#include <filesystem>  // for create_directory
#include <map>        // for map
#include <string>     // for string
#include <vector>     // for vector

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

using testing_support::PtyTerminal;
using namespace std::chrono_literals;

struct Figures {
  double start_ms = 0;
  std::size_t title_bytes = 0;
  double bytes_per_key = 0;
};

Figures Measure(const std::map<std::string, std::string>& extra) {
  testing_support::TempFolder home;
  std::filesystem::create_directory(home.path() / "WORK");
  std::map<std::string, std::string> environment = extra;
  environment["HOME"] = home.path().string();
  Figures figures;
  const auto start = std::chrono::steady_clock::now();
  PtyTerminal t({{DV927_PATH}, home.path() / "WORK", environment, 80, 25});
  if (!t.WaitForRow(23, "Name of data file")) {
    std::printf("the title screen did not appear\n");
    return figures;
  }
  figures.start_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  t.Pump(50ms);  // whatever else belongs to the first screen
  figures.title_bytes = t.BytesReceived();

  const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40, the field's length
  const std::size_t before = t.BytesReceived();
  std::string typed;
  for (char c : name) {
    typed.push_back(c);
    t.Send(std::string(1, c));
    if (!t.WaitForRow(24, typed)) {
      std::printf("the typed text did not appear\n");
      return figures;
    }
  }
  t.Pump(20ms);
  figures.bytes_per_key =
      static_cast<double>(t.BytesReceived() - before) / static_cast<double>(name.size());
  return figures;
}

}  // namespace

int main() {
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
  } terminals[] = {{"16 colours", {}}, {"24-bit colour", {{"COLORTERM", "truecolor"}}}};
  for (const auto& terminal : terminals) {
    std::vector<double> starts;
    Figures last;
    for (int run = 0; run < 10; ++run) {
      last = Measure(terminal.environment);
      starts.push_back(last.start_ms);
    }
    std::sort(starts.begin(), starts.end());
    std::printf("%-14s start to title screen: median %.1f ms (min %.1f, max %.1f)\n",
                terminal.name, starts[starts.size() / 2], starts.front(), starts.back());
    std::printf("%-14s title screen drawn in %zu bytes\n", terminal.name, last.title_bytes);
    std::printf("%-14s bytes per character typed into the name field: %.1f (aim: at most 40)\n",
                terminal.name, last.bytes_per_key);
  }
  return 0;
}
