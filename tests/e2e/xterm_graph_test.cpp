// The graph in a real terminal that shows pictures: xterm in its VT340 mode
// on a virtual X display, at the PC's 80 x 25 with an 8 x 16 font and with
// xterm's own default font, and at 80 x 32. The picture is shown by this test
// program started again inside the xterm (XtermGraphChild.Run); a screenshot
// must hold the whole picture, fitted to the window (the frame shrunk keeping
// its ink, or pixel for pixel where it fits), never scrolled or cut.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>   // for max
#include <chrono>      // for steady_clock
#include <cstdlib>     // for getenv, system
#include <filesystem>  // for path, exists
#include <fstream>     // for ifstream, ofstream
#include <iterator>    // for istreambuf_iterator
#include <string>      // for string
#include <thread>      // for sleep_for
#include <vector>      // for vector

#include "graph/screen_graph.h"
#include "platform/console.h"
#include "platform/host/environment.h"
#include "platform/pictures/graphics_device.h"
#include "platform/pictures/palette_image.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_graphics.h"
#include "tests/graph/graph_fixture.h"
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
  dorvak::DrawKeyPrompt(frame);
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

struct XtermCase {
  const char* name;
  std::vector<std::string> font;  // xterm arguments; none for its default
  int columns, rows;
  platform::PixelSize cell;  // what the font's cells measure
};

void PrintTo(const XtermCase& c, std::ostream* os) { *os << c.name; }

class XtermGraph : public testing::TestWithParam<XtermCase> {};

TEST_P(XtermGraph, TheWholePictureIsOnScreenFittedToTheWindow) {
  const XtermCase& c = GetParam();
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
  std::vector<std::string> argv = {"xterm", "-display", display, "-ti", "vt340", "-geometry",
                                   std::to_string(c.columns) + "x" + std::to_string(c.rows) + "+0+0",
                                   "-bw", "0"};
  argv.insert(argv.end(), c.font.begin(), c.font.end());
  for (const std::string& a : {std::string("-e"), std::filesystem::read_symlink("/proc/self/exe").string(),
                               std::string("--gtest_filter=XtermGraphChild.Run")})
    argv.push_back(a);
  const pid_t xterm = Spawn(argv);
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

  // What must be on screen: the frame fitted above the last row, centred
  // across, inside xterm's 2-pixel border.
  const platform::SixelPlacement place = platform::PlaceSixel(c.columns, c.rows, c.cell);
  const platform::Framebuffer frame = TwoCurveGraph();
  const platform::PaletteImage picture =
      place.size == platform::PixelSize{platform::kGraphicsWidth, platform::kGraphicsHeight}
          ? platform::WholeFrame(frame)
          : platform::ShrinkKeepingInk(frame, place.size.width, place.size.height);
  ASSERT_LE(picture.height, (c.rows - 1) * c.cell.height) << "room left for the cursor below";
  const int want_x = 2 + (place.column - 1) * c.cell.width, want_y = 2;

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
  auto misses_at = [&](int ox, int oy, int step) {
    int misses = 0;
    for (int y = 0; y < picture.height; y += step) {
      for (int x = 0; x < picture.width; x += step) {
        const std::size_t at = (static_cast<std::size_t>(oy + y) * kShotWidth + (ox + x)) * 3;
        misses += nearest(at) != picture.At(x, y);
      }
    }
    return misses;
  };
  // The border may differ by a pixel or two between fonts: look around it.
  int best = 1 << 30, best_ox = want_x, best_oy = want_y;
  for (int oy = 0; oy <= want_y + 3; ++oy) {
    for (int ox = std::max(0, want_x - 3); ox <= want_x + 3; ++ox) {
      const int misses = misses_at(ox, oy, 3);
      if (misses < best) best = misses, best_ox = ox, best_oy = oy;
    }
  }
  EXPECT_EQ(misses_at(best_ox, best_oy, 1), 0)
      << "the picture, " << picture.width << " x " << picture.height << ", pixel for pixel at +"
      << best_ox << "+" << best_oy;
  // The titles are part of it: ink in their rows means nothing was
  // scrolled off the top.
  int title_ink = 0;
  for (int y = 0; y < picture.height / 12; ++y)
    for (int x = 0; x < picture.width; ++x) title_ink += picture.At(x, y) != 0;
  EXPECT_GT(title_ink, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, XtermGraph,
    testing::Values(XtermCase{"Font8x16At80x25", {"-fn", "8x16"}, 80, 25, {8, 16}},
                    XtermCase{"DefaultFontAt80x25", {}, 80, 25, {6, 13}},
                    XtermCase{"Font8x16At80x32", {"-fn", "8x16"}, 80, 32, {8, 16}}),
    [](const testing::TestParamInfo<XtermCase>& param) { return param.param.name; });

}  // namespace
