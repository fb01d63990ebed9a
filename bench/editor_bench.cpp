// Bytes the editor sends to the terminal, per kind of key, with the real
// dv927 in a pseudo-terminal (xterm-256color, UTF-8), in 16 colours and in
// 24-bit colour. Goals: no key in the
// forms writes more than 40 bytes, the first key after a form included; a
// character typed at the end of a field stays under 10. Prints the figures
// and whether each goal is met; exits 1 when one is not.
#include <algorithm>   // for max
#include <chrono>      // for milliseconds
#include <cstdio>      // for printf
#include <filesystem>  // for create_directory
#include <map>         // for map
#include <string>      // for string
#include <vector>      // for vector

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

using testing_support::PtyTerminal;
namespace keys = testing_support::keys;

// Reads output until the program has been quiet for a while.
std::size_t Settle(PtyTerminal& terminal) {
  std::size_t before = terminal.BytesReceived();
  for (int quiet = 0; quiet < 3;) {
    terminal.Pump(std::chrono::milliseconds(30));
    const std::size_t now = terminal.BytesReceived();
    quiet = now == before ? quiet + 1 : 0;
    before = now;
  }
  return before;
}

// The bytes one key made the program write.
std::size_t Key(PtyTerminal& terminal, std::string_view key) {
  const std::size_t before = Settle(terminal);
  terminal.Send(key);
  return Settle(terminal) - before;
}

struct Figure {
  std::string kind;
  std::vector<std::size_t> bytes;
  std::size_t goal;
};

bool Report(const std::vector<Figure>& figures) {
  bool all_met = true;
  std::printf("%-48s %6s %6s %6s\n", "key", "mean", "most", "goal");
  for (const Figure& f : figures) {
    std::size_t total = 0, most = 0;
    for (const std::size_t b : f.bytes) {
      total += b;
      most = std::max(most, b);
    }
    const bool met = most <= f.goal;
    all_met = all_met && met;
    std::printf("%-48s %6.1f %6zu %6zu %s\n", f.kind.c_str(),
                static_cast<double>(total) / static_cast<double>(f.bytes.size()), most, f.goal,
                met ? "" : "  NOT MET");
  }
  return all_met;
}

// Runs the editor through every kind of key in one terminal; false when it
// did not get that far.
bool Measure(const std::map<std::string, std::string>& extra, std::vector<Figure>& figures) {
  testing_support::TempFolder home;
  std::filesystem::create_directory(home.path() / "WORK");
  PtyTerminal::Options options;
  options.argv = {DV927_PATH};
  options.working_directory = home.path() / "WORK";
  options.environment = extra;
  options.environment["HOME"] = home.path().string();
  PtyTerminal terminal(options);

  if (!terminal.WaitForText("Name of data file")) {
    std::printf("dv927 did not show its title screen\n");
    return false;
  }
  terminal.Send("bench\r");
  if (!terminal.WaitForText("OK to create it?")) return false;
  terminal.Send("y");
  if (!terminal.WaitForText("Graph labelling input")) {
    std::printf("the editor did not start\n");
    return false;
  }

  constexpr std::size_t kAnyKey = 40;
  figures = {
      {"first key after the form is drawn", {}, kAnyKey},
      {"character typed at the end of a field", {}, 9},
      {"character typed in front of a full title", {}, kAnyKey},
      {"BackSpace at the end", {}, kAnyKey},
      {"DEL in front of a long title", {}, kAnyKey},
      {"right and left arrow", {}, kAnyKey},
      {"CTRL-Y on a full title", {}, kAnyKey},
      {"Down and Up between fields", {}, kAnyKey},
      {"first key after the numeric form is drawn", {}, kAnyKey},
      {"first key after an error message", {}, kAnyKey},
      {"typed in front of a full title after an error", {}, kAnyKey},
      {"typed in front of a short field after an error", {}, kAnyKey},
  };
  auto letter = [](int i) { return std::string(1, static_cast<char>('a' + i % 26)); };

  // The main title: typed to its 60 characters.
  figures[0].bytes.push_back(Key(terminal, "a"));
  for (int i = 1; i < 60; ++i) figures[1].bytes.push_back(Key(terminal, letter(i)));
  for (int i = 0; i < 5; ++i) figures[3].bytes.push_back(Key(terminal, "\x7f"));
  for (int i = 0; i < 5; ++i) figures[1].bytes.push_back(Key(terminal, letter(i)));
  // Back at place 1 of the full title: inserting pushes its end out.
  figures[7].bytes.push_back(Key(terminal, keys::kDown));
  figures[7].bytes.push_back(Key(terminal, keys::kUp));
  for (int i = 0; i < 20; ++i) figures[2].bytes.push_back(Key(terminal, letter(i)));
  // PgUp on the first form: "No previous screen", then a character typed in
  // front of the full title.
  terminal.Send(keys::kPageUp);
  if (!terminal.WaitForText("No previous screen")) return false;
  terminal.Pump(std::chrono::milliseconds(400));
  figures[10].bytes.push_back(Key(terminal, "x"));
  for (int i = 0; i < 5; ++i) {
    figures[5].bytes.push_back(Key(terminal, keys::kRight));
    figures[5].bytes.push_back(Key(terminal, keys::kLeft));
  }
  for (int i = 0; i < 10; ++i) figures[4].bytes.push_back(Key(terminal, keys::kDelete));
  figures[6].bytes.push_back(Key(terminal, "\x19"));

  terminal.Send(keys::kPageDown);
  if (!terminal.WaitForText("Numeric input parameters for")) {
    std::printf("the numeric form did not come\n");
    return false;
  }
  Settle(terminal);
  // "11" is no probability: CTRL-G shows the error, and DEL mends the
  // field and clears the message.
  figures[8].bytes.push_back(Key(terminal, "1"));
  auto show_error = [&terminal] {
    terminal.Send("\x07");
    if (!terminal.WaitForText("Illegal probability")) return false;
    terminal.Pump(std::chrono::milliseconds(400));  // the beep lasts 300 ms
    return true;
  };
  if (!show_error()) return false;
  figures[9].bytes.push_back(Key(terminal, keys::kDelete));
  // "21": the error again, and a character typed in front of the field.
  terminal.Send("\x19" "2");
  if (!show_error()) return false;
  figures[11].bytes.push_back(Key(terminal, "0"));

  terminal.Send("\x19" "1\x07");  // a probability of 1, then CTRL-G: the graph
  terminal.Pump(std::chrono::milliseconds(500));
  const std::size_t before_view_ends = Settle(terminal);
  terminal.Send(" ");
  const std::size_t after_redraw = Settle(terminal);
  std::printf("bytes for leaving the view and redrawing the form: %zu (a full screen is ~4000)\n",
              after_redraw - before_view_ends);
  return true;
}

}  // namespace

int main() {
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
  } terminals[] = {{"16 colours", {}}, {"24-bit colour", {{"COLORTERM", "truecolor"}}}};
  bool met = true;
  for (const auto& terminal : terminals) {
    std::vector<Figure> figures;
    std::printf("%s\n", terminal.name);
    if (!Measure(terminal.environment, figures)) return 1;
    met = Report(figures) && met;
  }
  return met ? 0 : 1;
}
