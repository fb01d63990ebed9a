// The graph in a real terminal that shows pictures: xterm in its VT340 mode
// on a virtual X display. The picture is shown by this test program started
// again inside the xterm (XtermGraphChild.Run); a screenshot of the display
// must hold the curves where the framebuffer has them.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>      // for steady_clock
#include <cstdlib>     // for getenv, system
#include <filesystem>  // for path, exists
#include <fstream>     // for ifstream, ofstream
#include <iterator>    // for istreambuf_iterator
#include <string>      // for string
#include <thread>      // for sleep_for
#include <vector>      // for vector

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/graphics_device.h"
#include "platform/program_end.h"
#include "platform/terminal.h"
#include "screen/screen_graph.h"
#include "tests/screen/graph_fixture.h"
#include "tests/support/test_pc.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
constexpr char kChildVariable[] = "DORVAK_XTERM_GRAPH_CHILD";  // the handshake folder
constexpr int kShotWidth = 800, kShotHeight = 600;

platform::Framebuffer TwoCurveGraph() {
  const dorvak::GraphSpec spec = screen_fixture::MakeSpec(2, 1, 0.6);
  const dorvak::GraphResults results = screen_fixture::MakeResults(spec);
  platform::Framebuffer frame;
  dorvak::DrawScreenGraph(frame, spec, results, dorvak::ChooseTicks(spec, results));
  return frame;
}

bool WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

TEST(XtermGraphChild, Run) {
  const char* folder = std::getenv(kChildVariable);
  if (folder == nullptr) GTEST_SKIP() << "runs inside the xterm test";
  platform::ProcessEnvironment environment;
  std::string why;
  auto session = platform::TerminalSession::Open(environment, &why);
  if (!session) std::_Exit(3);
  platform::Console console;
  session->Attach(console);
  auto graphics = platform::MakeTerminalGraphics(*session, environment);
  if (graphics->EnterGraphicsMode() != platform::kGraphicsOk) std::_Exit(4);
  graphics->Frame() = TwoCurveGraph();
  graphics->ShowFrame();
  std::ofstream(std::filesystem::path(folder) / "shown") << "shown";
  WaitForFile(std::filesystem::path(folder) / "done", 30s);
  graphics->LeaveGraphicsMode();
  session->Finish(console, platform::NormalEnd());
  std::_Exit(0);
}

pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// The display number Xvfb writes on its -displayfd pipe; empty on timeout.
std::string ReadDisplayNumber(int fd, std::chrono::milliseconds timeout) {
  std::string number;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  return number;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

TEST(XtermGraph, ScreenshotHoldsTheCurvesWhereTheFrameHasThem) {
  for (const char* tool : {"/usr/bin/xterm", "/usr/bin/Xvfb", "/usr/bin/xwd"}) {
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing_support::TempFolder folder;
  // Xvfb picks a free display itself and writes its number once it is ready.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                            "800x600x24", "-nolisten", "tcp"});
  close(ready[1]);
  ASSERT_GT(xvfb, 0);
  const std::string display = ":" + ReadDisplayNumber(ready[0], 10s);
  close(ready[0]);
  if (display == ":") {
    Stop(xvfb);
    FAIL() << "Xvfb did not start";
  }
  setenv(kChildVariable, folder.path().c_str(), 1);
  // A VT340 has 16 colour registers, and so has xterm in its VT340 mode.
  const pid_t xterm = Spawn({"xterm", "-display", display, "-ti", "vt340", "-geometry", "120x42+0+0", "-bw",
                             "0", "-e", std::filesystem::read_symlink("/proc/self/exe").string(),
                             "--gtest_filter=XtermGraphChild.Run"});
  unsetenv(kChildVariable);
  const bool shown = xterm > 0 && WaitForFile(folder.path() / "shown", 20s);
  std::string shot;
  if (shown) {
    std::this_thread::sleep_for(1000ms);  // let xterm paint
    const std::string raw = (folder.path() / "shot.rgb").string();
    const std::string command = "xwd -root -silent -display " + display + " | convert xwd:- -crop " +
                                std::to_string(kShotWidth) + "x" + std::to_string(kShotHeight) +
                                "+0+0 -depth 8 rgb:" + raw;
    if (std::system(command.c_str()) == 0) {
      std::ifstream in(raw, std::ios::binary);
      shot.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  std::ofstream(folder.path() / "done") << "done";
  if (xterm > 0) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (waitpid(xterm, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(50ms);
    }
    Stop(xterm);
  }
  Stop(xvfb);
  ASSERT_TRUE(shown) << "the child never showed the picture";
  ASSERT_EQ(shot.size(), static_cast<std::size_t>(kShotWidth * kShotHeight * 3));

  // Find where the picture sits (the window's edge and padding), then every
  // curve pixel of the frame must have its colour on the screen.
  const platform::Framebuffer frame = TwoCurveGraph();
  const auto& palette = platform::VgaPalette();
  // Sixel colours travel in percent, so a colour comes back a few units
  // off: a screen pixel stands for the palette colour nearest to it.
  auto nearest = [&](std::size_t at) {
    int best_index = 0, best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
      const int dr = static_cast<std::uint8_t>(shot[at]) - palette[i].r;
      const int dg = static_cast<std::uint8_t>(shot[at + 1]) - palette[i].g;
      const int db = static_cast<std::uint8_t>(shot[at + 2]) - palette[i].b;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < best_distance) best_distance = distance, best_index = i;
    }
    return best_index;
  };
  auto matches = [&](int ox, int oy, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(oy + y) * kShotWidth + (ox + x)) * 3;
    return nearest(at) == frame.At(x, y);
  };
  int best = -1, best_ox = 0, best_oy = 0, curve_pixels = 0;
  for (int oy = 0; oy < 40; ++oy) {
    for (int ox = 0; ox < 40; ++ox) {
      int hits = 0;
      for (int y = 0; y < platform::kGraphicsHeight; y += 3) {
        for (int x = 0; x < platform::kGraphicsWidth; x += 3) hits += matches(ox, oy, x, y);
      }
      if (hits > best) best = hits, best_ox = ox, best_oy = oy;
    }
  }
  int curve_hits = 0, other_misses = 0;
  for (int y = 0; y < platform::kGraphicsHeight; ++y) {
    for (int x = 0; x < platform::kGraphicsWidth; ++x) {
      const std::uint8_t index = frame.At(x, y);
      const bool hit = matches(best_ox, best_oy, x, y);
      if (index == 15 || index == 12) {
        ++curve_pixels;
        curve_hits += hit;
      } else {
        other_misses += !hit;
      }
    }
  }
  ASSERT_GT(curve_pixels, 1000);
  EXPECT_EQ(curve_hits, curve_pixels) << "picture found at +" << best_ox << "+" << best_oy;
  EXPECT_EQ(other_misses, 0) << "pixel for pixel";
}

}  // namespace
