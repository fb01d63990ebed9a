// CTRL-G on both forms of the real program in a pseudo-terminal: the graph
// fills the window in the terminal's own characters, and a key (an extended
// one whole) brings back the same form on the same field. In no mode but the
// one that cannot be entered does the no-VGA message reach the terminal.
#include <gtest/gtest.h>

#include <chrono>      // for milliseconds
#include <filesystem>  // for path, copy_file
#include <map>         // for map
#include <string>      // for string

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

using testing_support::PtyTerminal;
namespace keys = testing_support::keys;
using namespace std::chrono_literals;

// Cells of the picture: braille dots and box lines (several bytes of UTF-8).
int SymbolCells(const PtyTerminal& t) {
  int count = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) count += t.Cell(column, row).text.size() > 1;
  }
  return count;
}

bool WaitForPicture(PtyTerminal& t) {
  for (int i = 0; i < 100; ++i) {
    t.Pump(50ms);
    if (t.ScreenText().find("Editing file") == std::string::npos && SymbolCells(t) > 150) return true;
  }
  return false;
}

struct FormCase {
  const char* name;
  std::string to_form;      // keys from the labelling form's first field
  const char* form_title;  // text that shows the form is back
};

class GraphEndToEnd : public testing::TestWithParam<FormCase> {};

TEST_P(GraphEndToEnd, CtrlGShowsTheGraphAndAKeyBringsTheFormBack) {
  const FormCase& c = GetParam();
  testing_support::TempFolder home;
  std::filesystem::create_directory(home.path() / "WORK");
  std::filesystem::copy_file(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT",
                             home.path() / "WORK" / "TEST1.DAT");
  PtyTerminal t({{DV927_PATH}, home.path() / "WORK", {{"HOME", home.path().string()}}, 80, 25});
  ASSERT_TRUE(t.WaitForText("Name of data file")) << t.ScreenText();
  t.Send("test1\r");
  ASSERT_TRUE(t.WaitForText("Select one")) << t.ScreenText();
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("Editing file")) << t.ScreenText();
  t.Pump(200ms);
  t.Send(c.to_form);
  ASSERT_TRUE(t.WaitForText(c.form_title)) << t.ScreenText();
  t.Pump(300ms);
  const std::string before = t.ScreenText();
  const int column = t.CursorColumn(), row = t.CursorRow();

  for (const std::string_view key : {keys::kF1, std::string_view("x")}) {
    t.Send(keys::kCtrlG);
    ASSERT_TRUE(WaitForPicture(t)) << t.ScreenText();
    t.Send(key);
    ASSERT_TRUE(t.WaitForText(c.form_title)) << t.ScreenText();
    t.Pump(700ms);
    // The same form on the same field, with nothing of the key typed in.
    EXPECT_EQ(t.ScreenText(), before) << "after " << (key == keys::kF1 ? "F1" : "x");
    EXPECT_EQ(t.CursorColumn(), column);
    EXPECT_EQ(t.CursorRow(), row);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, GraphEndToEnd,
                         testing::Values(FormCase{"Labelling", std::string(keys::kDown), "Graph labelling"},
                                         FormCase{"Numeric",
                                                  std::string(keys::kPageDown) + std::string(keys::kDown),
                                                  "Curve"}),
                         [](const testing::TestParamInfo<FormCase>& param) { return param.param.name; });

struct ModeCase {
  const char* name;
  std::map<std::string, std::string> environment;
  bool message_expected;
};

class ViewOutput : public testing::TestWithParam<ModeCase> {};

TEST_P(ViewOutput, HoldsTheNoVgaMessageOnlyWhereTheModeCannotBeEntered) {
  const ModeCase& c = GetParam();
  testing_support::TempFolder home;
  std::filesystem::create_directory(home.path() / "WORK");
  std::filesystem::copy_file(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT",
                             home.path() / "WORK" / "TEST1.DAT");
  std::map<std::string, std::string> environment = c.environment;
  environment["HOME"] = home.path().string();
  PtyTerminal t({{DV927_PATH}, home.path() / "WORK", environment, 80, 25});
  ASSERT_TRUE(t.WaitForText("Name of data file")) << t.ScreenText();
  t.Send("test1\r");
  ASSERT_TRUE(t.WaitForText("Select one")) << t.ScreenText();
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("Graph labelling")) << t.ScreenText();
  t.Pump(300ms);
  const std::size_t before = t.Output().size();
  t.Send(keys::kCtrlG);
  t.Pump(1500ms);
  t.Send("x");
  ASSERT_TRUE(t.WaitForText("Graph labelling")) << t.ScreenText();
  t.Pump(700ms);
  const std::string view = t.Output().substr(before);
  EXPECT_EQ(view.find("VGA graphics") != std::string::npos, c.message_expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ViewOutput,
    testing::Values(ModeCase{"Detected", {}, false},
                    ModeCase{"Text", {{"DORVAK_GRAPHICS", "text"}}, false},
                    ModeCase{"Sixel", {{"DORVAK_GRAPHICS", "sixel"}}, false},
                    ModeCase{"Kitty", {{"DORVAK_GRAPHICS", "kitty"}}, false},
                    ModeCase{"DumbTerminal", {{"TERM", "dumb"}}, true}),
    [](const testing::TestParamInfo<ModeCase>& param) { return param.param.name; });

}  // namespace
