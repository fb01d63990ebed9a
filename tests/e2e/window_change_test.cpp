// The real programs in a pseudo-terminal whose window changes size: the
// graph, a form, the exit menu and the installer's menu are drawn anew for
// every size, as they would be drawn afresh at that size; below 80 x 24 the
// notice asks for a larger window and the keys typed meanwhile are refused.
// And the text graph in the colours of the picture, read back cell by cell.
#include <gtest/gtest.h>

#include <chrono>      // for milliseconds
#include <filesystem>  // for path, copy_file
#include <functional>  // for function
#include <map>         // for map
#include <memory>      // for unique_ptr
#include <string>      // for string

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PtyTerminal;
namespace keys = testing_support::keys;
using namespace std::chrono_literals;

constexpr int kLightGreen = 10, kLightRed = 12, kYellow = 14, kWhite = 15;

// Every cell's character and colours, row by row.
std::string Snapshot(const PtyTerminal& t, int columns, int rows) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const testing_support::ScreenCell cell = t.Cell(column, row);
      out += cell.text.empty() ? " " : cell.text;
      if (!cell.text.empty() && cell.text != " ") out += "{" + std::to_string(cell.fg) + "}";
      if (cell.bg > 0) out += "[" + std::to_string(cell.bg) + "]";
    }
    out += '\n';
  }
  return out;
}

// Pumps until the screen has stayed the same for a while.
std::string Settled(PtyTerminal& t, int columns, int rows) {
  std::string last = Snapshot(t, columns, rows);
  for (int quiet = 0, round = 0; quiet < 6 && round < 100; ++round) {
    t.Pump(50ms);
    const std::string now = Snapshot(t, columns, rows);
    quiet = now == last ? quiet + 1 : 0;
    last = now;
  }
  return last;
}

// A braille cell: U+2800 .. U+28FF is E2 A0 80 .. E2 A3 BF in UTF-8.
bool IsBraille(const std::string& text) {
  return text.size() == 3 && text[0] == '\xE2' && (text[1] & 0xFC) == ('\xA0' & 0xFC);
}

struct Place {
  int column = 0, row = 0;
};

// Where a text starts on the screen, cell by cell (cells hold one character
// each; the text is UTF-8).
Place Find(const PtyTerminal& t, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      std::string here;
      for (int c = column; c <= 80 && here.size() < text.size(); ++c) {
        const std::string cell = t.Cell(c, row).text;
        here += cell.empty() ? " " : cell;
      }
      if (here == text) return {column, row};
    }
  }
  return {};
}

bool WaitForGraph(PtyTerminal& t) {
  for (int i = 0; i < 100; ++i) {
    t.Pump(50ms);
    if (t.ScreenText().find("ESTIMATES") != std::string::npos &&
        t.ScreenText().find("Editing file") == std::string::npos)
      return true;
  }
  return false;
}

class Programs {
 public:
  Programs() {
    fs::create_directory(home_.path() / "WORK");
    for (const char* name : {"TEST1.DAT", "TEST2.DAT"})
      fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist" / name, home_.path() / "WORK" / name);
  }
  std::unique_ptr<PtyTerminal> Dv927(int columns, int rows,
                                     std::map<std::string, std::string> environment = {}) const {
    environment["HOME"] = home_.path().string();
    return std::make_unique<PtyTerminal>(
        PtyTerminal::Options{{DV927_PATH}, home_.path() / "WORK", environment, columns, rows});
  }
  std::unique_ptr<PtyTerminal> Installer(int columns, int rows) const {
    return std::make_unique<PtyTerminal>(PtyTerminal::Options{
        {DVINSTALL_PATH}, home_.path(), {{"HOME", home_.path().string()}}, columns, rows});
  }

 private:
  testing_support::TempFolder home_;
};

// From the start to the labelling form of TEST2.DAT (two curves).
void OpenForm(PtyTerminal& t) {
  ASSERT_TRUE(t.WaitForText("Name of data file")) << t.ScreenText();
  t.Send("test2\r");
  ASSERT_TRUE(t.WaitForText("Select one")) << t.ScreenText();
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("Graph labelling")) << t.ScreenText();
  t.Pump(300ms);
}

struct ScreenCase {
  const char* name;
  bool installer;
  // From the program's start to the screen.
  std::function<void(PtyTerminal&)> open;
  // Keys that draw the same screen again from scratch in the running
  // program; none: a new program started at the size and opened.
  std::function<void(PtyTerminal&)> again;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class WindowChange : public testing::TestWithParam<ScreenCase> {};

TEST_P(WindowChange, EverySizeShowsWhatTheScreenShowsAfreshAndKeysWaitForTheWindow) {
  const ScreenCase& c = GetParam();
  Programs programs;
  auto start = [&](int columns, int rows) {
    return c.installer ? programs.Installer(columns, rows) : programs.Dv927(columns, rows);
  };
  const std::unique_ptr<PtyTerminal> t = start(80, 24);
  c.open(*t);
  if (testing::Test::HasFatalFailure()) return;
  const std::string before = Settled(*t, 80, 24);

  struct Size {
    int columns, rows;
  };
  for (const Size size : {Size{120, 40}, Size{60, 20}, Size{80, 24}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    t->Resize(size.columns, size.rows);
    const std::string shown = Settled(*t, size.columns, size.rows);
    if (size.columns < 80) {
      EXPECT_EQ(t->Row(1), "Please make this window larger.");
      EXPECT_EQ(t->Row(2), "DORVAK needs 80 x 24 characters;");
      EXPECT_EQ(t->Row(3), "this one has 60 x 20.");
      // A key typed now would act out of sight: it is refused.
      const int bells = t->Bells();
      t->Send("Z");
      t->Pump(300ms);
      EXPECT_EQ(t->Bells(), bells + 1);
      continue;
    }
    if (c.again) {
      c.again(*t);
      EXPECT_EQ(shown, Settled(*t, size.columns, size.rows));
    } else {
      const std::unique_ptr<PtyTerminal> fresh = start(size.columns, size.rows);
      c.open(*fresh);
      EXPECT_EQ(shown, Settled(*fresh, size.columns, size.rows));
    }
  }
  // Back at the first size: as before, with nothing of the Z anywhere.
  EXPECT_EQ(Settled(*t, 80, 24), before);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowChange,
    testing::Values(
        ScreenCase{"Graph", false,
                   [](PtyTerminal& pty) {
                     OpenForm(pty);
                     pty.Send(keys::kCtrlG);
                     ASSERT_TRUE(WaitForGraph(pty)) << pty.ScreenText();
                   },
                   [](PtyTerminal& pty) {
                     pty.Send("x");
                     ASSERT_TRUE(pty.WaitForText("Graph labelling")) << pty.ScreenText();
                     pty.Pump(700ms);
                     pty.Send(keys::kCtrlG);
                     ASSERT_TRUE(WaitForGraph(pty)) << pty.ScreenText();
                   }},
        ScreenCase{"Form", false, OpenForm,
                   [](PtyTerminal& pty) {
                     pty.Send(keys::kPageDown);
                     ASSERT_TRUE(pty.WaitForText("Numeric input")) << pty.ScreenText();
                     pty.Send(keys::kPageUp);
                     ASSERT_TRUE(pty.WaitForText("Graph labelling")) << pty.ScreenText();
                   }},
        ScreenCase{"ExitMenu", false,
                   [](PtyTerminal& pty) {
                     OpenForm(pty);
                     pty.Send(keys::kEscape);
                     ASSERT_TRUE(pty.WaitForText("Select one :")) << pty.ScreenText();
                   },
                   [](PtyTerminal& pty) {
                     pty.Send("e");
                     ASSERT_TRUE(pty.WaitForText("Graph labelling")) << pty.ScreenText();
                     pty.Pump(200ms);
                     pty.Send(keys::kEscape);
                     ASSERT_TRUE(pty.WaitForText("Select one :")) << pty.ScreenText();
                   }},
        ScreenCase{"InstallerMenu", true,
                   [](PtyTerminal& pty) {
                     ASSERT_TRUE(pty.WaitForText("Pick a number:")) << pty.ScreenText();
                   },
                   nullptr}),
    [](const testing::TestParamInfo<ScreenCase>& param) { return param.param.name; });

struct ColourCase {
  const char* name;
  std::map<std::string, std::string> environment;
  bool rgb;  // the colours come as 24-bit ones
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class TextGraphColours : public testing::TestWithParam<ColourCase> {};

// The picture's colours: curve 1 white, curve 2 and its legend light red,
// the prompt yellow, titles, frame and box light green.
TEST_P(TextGraphColours, EachPartHasThePicturesColour) {
  const ColourCase& c = GetParam();
  Programs programs;
  const std::unique_ptr<PtyTerminal> t = programs.Dv927(80, 25, c.environment);
  OpenForm(*t);
  t->Send(keys::kCtrlG);
  ASSERT_TRUE(WaitForGraph(*t)) << t->ScreenText();
  Settled(*t, 80, 25);

  auto expect_colour = [&](Place at, int colour, const char* what) {
    const testing_support::ScreenCell cell = t->Cell(at.column, at.row);
    EXPECT_EQ(cell.fg, colour) << what << " at " << at.column << "," << at.row << ": " << cell.text;
    EXPECT_EQ(cell.fg_rgb != 0, c.rgb) << what;
  };
  expect_colour(Find(*t, "Press any key to continue ..."), kYellow, "the prompt");
  expect_colour(Find(*t, "Undiscovered resources, Eastern Shelf"), kLightGreen, "the title");
  expect_colour(Find(*t, "Oil play (curve 1)"), kLightGreen, "the subtitle");
  expect_colour(Find(*t, "\u250F"), kLightGreen, "the frame's corner");
  expect_colour(Find(*t, "ESTIMATES"), kLightGreen, "the box heading");
  // Each legend under its curve's name, in the curve's colour.
  for (const auto& [name, colour] : {std::pair{"Curve 1", kWhite}, std::pair{"Curve 2", kLightRed}}) {
    const Place at = Find(*t, name);
    ASSERT_GT(at.row, 0) << name;
    EXPECT_EQ(t->Cell(at.column, at.row + 1).text, "\u2501") << name;
    expect_colour({at.column, at.row + 1}, colour, name);
  }
  // The dots: grid light green, curves white and light red, nothing else.
  std::map<int, int> dots;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (const auto cell = t->Cell(column, row); IsBraille(cell.text)) ++dots[cell.fg];
  EXPECT_GT(dots[kWhite], 10) << "curve 1";
  EXPECT_GT(dots[kLightRed], 10) << "curve 2";
  EXPECT_GT(dots[kLightGreen], 10) << "the grid";
  EXPECT_EQ(dots.size(), 3u) << "dots in no colour of the picture";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TextGraphColours,
    testing::Values(ColourCase{"SixteenColours", {}, false},
                    ColourCase{"TrueColour", {{"COLORTERM", "truecolor"}}, true}),
    [](const testing::TestParamInfo<ColourCase>& param) { return param.param.name; });

}  // namespace
