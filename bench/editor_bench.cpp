// Bytes the editor sends to the terminal: for one character typed into a
// title field (aim: under 40) and for the form redrawn after a graph view.
// Runs the real dv927 in a pseudo-terminal; prints the figures.
#include <chrono>      // for milliseconds
#include <cstdio>      // for printf
#include <filesystem>  // for create_directory
#include <string>      // for string

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

using testing_support::PtyTerminal;

// Reads output until the program has been quiet for a while.
std::size_t Settle(PtyTerminal& terminal) {
  std::size_t before = terminal.BytesReceived();
  for (int quiet = 0; quiet < 3;) {
    terminal.Pump(std::chrono::milliseconds(40));
    const std::size_t now = terminal.BytesReceived();
    quiet = now == before ? quiet + 1 : 0;
    before = now;
  }
  return before;
}

}  // namespace

int main() {
  testing_support::TempFolder home;
  std::filesystem::create_directory(home.path() / "WORK");
  PtyTerminal::Options options;
  options.argv = {DV927_PATH};
  options.working_directory = home.path() / "WORK";
  options.environment = {{"HOME", home.path().string()}};
  PtyTerminal terminal(options);

  if (!terminal.WaitForText("Name of data file")) {
    std::printf("dv927 did not show its title screen\n");
    return 1;
  }
  terminal.Send("bench\r");
  if (!terminal.WaitForText("OK to create it?")) return 1;
  terminal.Send("y");
  if (!terminal.WaitForText("Graph labelling input")) {
    std::printf("the editor did not start\n");
    return 1;
  }

  constexpr int kCharacters = 30;
  std::size_t typed_bytes = 0;
  for (int i = 0; i < kCharacters; ++i) {
    const std::size_t before = Settle(terminal);
    terminal.Send(std::string(1, static_cast<char>('a' + i % 26)));
    typed_bytes += Settle(terminal) - before;
  }
  std::printf("bytes per character typed into a title: %.1f (aim: under 40)\n",
              static_cast<double>(typed_bytes) / kCharacters);

  terminal.Send("\x07");  // CTRL-G: the graph of the default curve
  terminal.Pump(std::chrono::milliseconds(500));
  const std::size_t before_view_ends = Settle(terminal);
  terminal.Send(" ");
  const std::size_t after_redraw = Settle(terminal);
  std::printf("bytes for leaving the view and redrawing the form: %zu (a full screen is ~4000)\n",
              after_redraw - before_view_ends);
  if (!terminal.WaitForText("Graph labelling input")) {
    std::printf("the form did not come back after the view\n");
    return 1;
  }
  return 0;
}
