// How much dv927 writes to the terminal: bytes per character typed into the
// name field (aim: at most 40; drawing the whole screen is about 2,000 to
// 4,000), the time from start to the drawn title screen, and the time from
// the first CTRL-G to the first byte of the picture, with the terminal's
// answer to the start-up query already in and with a terminal that never
// answers. Runs the real program in a pseudo-terminal; prints the figures.
#include <algorithm>  // for sort
#include <chrono>     // for steady_clock
#include <cstdio>     // for printf
#include <filesystem>  // for create_directory, copy_file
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

// From the form's first field as soon as it is up: CTRL-G, then the time
// until the sixel picture starts, in ms (negative when it never came).
double FirstPictureMs(bool answers_queries) {
  testing_support::TempFolder home;
  std::filesystem::create_directory(home.path() / "WORK");
  std::filesystem::copy_file(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT",
                             home.path() / "WORK" / "TEST1.DAT");
  testing_support::PtySetup setup;
  setup.answers_queries = answers_queries;
  PtyTerminal t({{DV927_PATH},
                 home.path() / "WORK",
                 {{"HOME", home.path().string()}, {"DORVAK_GRAPHICS", "sixel"}},
                 80,
                 25},
                setup);
  if (!t.WaitForText("Name of data file")) return -1;
  t.Send("test1\r");
  if (!t.WaitForText("Select one")) return -1;
  t.Send("e");
  if (!t.WaitForText("Graph labelling")) return -1;
  const std::size_t before = t.Output().size();
  const auto start = std::chrono::steady_clock::now();
  t.Send("\x07");
  while (t.Output().find("\x1bP", before) == std::string::npos) {
    if (std::chrono::steady_clock::now() - start > 5s) return -1;
    t.Pump(1ms);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main() {
  for (const bool answers : {true, false}) {
    std::vector<double> times;
    for (int run = 0; run < 10; ++run) times.push_back(FirstPictureMs(answers));
    std::sort(times.begin(), times.end());
    std::printf("CTRL-G to the first picture byte, %s: median %.1f ms (min %.1f, max %.1f)\n",
                answers ? "answer in early" : "no answer ever", times[times.size() / 2],
                times.front(), times.back());
  }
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
