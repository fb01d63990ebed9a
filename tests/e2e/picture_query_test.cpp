// The terminal is asked what pictures it can show once, at the start: the
// question is out before the first screen reads a key, its answer is never
// taken for keys, and the first CTRL-G uses it instead of asking again.
#include <gtest/gtest.h>

#include <chrono>      // for milliseconds
#include <filesystem>  // for path, copy_file
#include <map>         // for map
#include <string>      // for string

#include "platform/terminal/terminal_graphics.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

using testing_support::PtyTerminal;
namespace keys = testing_support::keys;
using namespace std::chrono_literals;

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Waits until the program has written part after the first `from` bytes.
bool WaitForOutput(PtyTerminal& t, const std::string& part, std::size_t from) {
  for (int i = 0; i < 200; ++i) {
    if (t.Output().find(part, from) != std::string::npos) return true;
    t.Pump(50ms);
  }
  return false;
}

struct QueryCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string picture;  // bytes the graph's picture holds
};

class PictureQuery : public testing::TestWithParam<QueryCase> {};

// The test terminal (libvterm) answers the device attributes at once, as
// xterm does: the answer is in before the first key is typed.
TEST_P(PictureQuery, IsSentOnceBeforeTheFirstKeyAndTheFirstCtrlGUsesTheAnswer) {
  const QueryCase& c = GetParam();
  testing_support::TempFolder home;
  std::filesystem::create_directory(home.path() / "WORK");
  std::filesystem::copy_file(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT",
                             home.path() / "WORK" / "TEST1.DAT");
  std::map<std::string, std::string> environment = c.environment;
  environment["HOME"] = home.path().string();
  PtyTerminal t({{DV927_PATH}, home.path() / "WORK", environment, 80, 25});
  const std::string query = platform::PictureQuery(false);

  ASSERT_TRUE(t.WaitForText("Name of data file")) << t.ScreenText();
  t.Pump(100ms);
  EXPECT_EQ(Occurrences(t.Output(), query), 1U) << "no key typed yet";
  t.Send("test1\r");
  ASSERT_TRUE(t.WaitForText("Select one")) << t.ScreenText();
  // The answer was not typed into the name: the file menu is TEST1's.
  EXPECT_NE(t.ScreenText().find("TEST1.DAT"), std::string::npos) << t.ScreenText();
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("Graph labelling")) << t.ScreenText();
  const std::size_t before_graph = t.Output().size();
  t.Send(keys::kCtrlG);
  ASSERT_TRUE(WaitForOutput(t, c.picture, before_graph)) << t.ScreenText();
  t.Pump(200ms);
  EXPECT_EQ(Occurrences(t.Output(), query), 1U) << "asked again for the graph";
  t.Send("x");
  ASSERT_TRUE(t.WaitForText("Graph labelling")) << t.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureQuery,
    testing::Values(QueryCase{"Detected", {}, "Press any key"},  // no sixel in the answer
                    QueryCase{"SixelForcedStillAsksTheCellSize",
                              {{"DORVAK_GRAPHICS", "sixel"}},
                              "\x1bP"}),
    [](const testing::TestParamInfo<QueryCase>& param) { return param.param.name; });

}  // namespace
