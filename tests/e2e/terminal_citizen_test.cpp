// Both programs as Linux terminal programs: the shell's screen back at the
// end, windows of 24 rows, terminals outside UTF-8, CTRL-J, host names with
// letters beyond ASCII.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/characters/cp437.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PtySetup;
using testing_support::PtyTerminal;
using testing_support::TempFolder;

PtyTerminal::Options Dv927In(const TempFolder& home, const fs::path& work, int rows = 25) {
  return {{DV927_PATH}, work, {{"HOME", home.path().string()}}, 80, rows};
}

// The characters of a row of the screen, one per cell.
std::u32string Cells(const PtyTerminal& t, int row) {
  std::u32string cells;
  for (int column = 1; column <= 80; ++column) {
    const std::string text = t.Cell(column, row).text;
    // Cells hold one character each here; the first byte tells its length.
    char32_t c = U' ';
    if (!text.empty()) {
      const auto lead = static_cast<unsigned char>(text[0]);
      if (lead < 0x80) {
        c = lead;
      } else {
        const int length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        c = lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
      }
    }
    cells += c;
  }
  return cells;
}

TEST(TerminalCitizen, TheShellsScreenComesBackAtTheEnd) {
  TempFolder home;
  fs::create_directory(home.path() / "WORK");
  PtyTerminal t(Dv927In(home, home.path() / "WORK"),
                PtySetup{.utf8 = true, .shell_text = "\x1b[47;30m$ earlier output\x1b[0m\r\n$ dv927\r\n"});
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  EXPECT_TRUE(t.AlternateScreen());
  EXPECT_EQ(t.ScreenText().find("earlier output"), std::string::npos);
  t.Send("\r");  // an empty name ends the program
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_FALSE(t.AlternateScreen());
  EXPECT_EQ(t.Row(1), "$ earlier output");
  EXPECT_EQ(t.Cell(3, 1).bg, 7);  // the shell's own colours too
  EXPECT_EQ(t.Row(2), "$ dv927");
  EXPECT_EQ(t.ScreenText().find("D O R V A K"), std::string::npos);
  EXPECT_EQ(t.Settings(), t.StartSettings());
}

TEST(TerminalCitizen, A24RowWindowShowsTheTitleScreenAndBothForms) {
  TempFolder home;
  fs::create_directory(home.path() / "WORK");
  PtyTerminal t(Dv927In(home, home.path() / "WORK", 24));
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  EXPECT_EQ(t.Row(5).find("D O R V A K"), 34u);
  EXPECT_EQ(t.Cell(18, 24).bg, 2);  // the name bar on the last row
  EXPECT_EQ(t.ScreenText().find("larger"), std::string::npos);
  t.Send("new\r");
  ASSERT_TRUE(t.WaitForText("OK to create it?")) << t.ScreenText();
  t.Send("y");
  ASSERT_TRUE(t.WaitForText("Graph labelling input")) << t.ScreenText();
  t.Send(testing_support::keys::kPageDown);
  ASSERT_TRUE(t.WaitForText("Numeric input parameters for")) << t.ScreenText();
  EXPECT_EQ(t.ScreenText().find("larger"), std::string::npos);
  t.Send(testing_support::keys::kEscape);
  ASSERT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
  t.Send("q");
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST(TerminalCitizen, TheInstallerFitsA24RowWindow) {
  TempFolder home;
  PtyTerminal t({{DVINSTALL_PATH}, home.path(), {{"HOME", home.path().string()}}, 80, 24});
  ASSERT_TRUE(t.WaitForRow(23, "Pick a number:")) << t.ScreenText();
  EXPECT_EQ(t.ScreenText().find("larger"), std::string::npos);
}

TEST(TerminalCitizen, UnderLangCEveryByteIsAsciiAndTheScreensLineUp) {
  // The same screens in a UTF-8 terminal and in one under LANG=C: cell for
  // cell the same text, box lines drawn with the line-drawing set.
  TempFolder home;
  fs::create_directory(home.path() / "WORK");
  home.Write("WORK/OLD.DAT", "DORVAK92.7\r\nA\r\nB\r\nC\r\n1\r\n0.8\r\n5\r\n20\r\n400\r\n");
  PtyTerminal utf8(Dv927In(home, home.path() / "WORK"));
  PtyTerminal ascii(Dv927In(home, home.path() / "WORK"), PtySetup{.utf8 = false, .shell_text = ""});
  auto same_screens = [&](const char* what) {
    SCOPED_TRACE(what);
    for (int row = 1; row <= 25; ++row) {
      const std::u32string wide = Cells(utf8, row), narrow = Cells(ascii, row);
      for (int column = 0; column < 80; ++column) {
        const char32_t w = wide[static_cast<std::size_t>(column)];
        const char32_t n = narrow[static_cast<std::size_t>(column)];
        // ASCII alike; a box line as a line of the line-drawing set (double
        // lines become single); any other character one cell all the same.
        if (w < 0x80) {
          ASSERT_EQ(n, w) << "column " << column + 1 << ", row " << row << "\n" << ascii.ScreenText();
        } else if (w == U'\u2550') {
          ASSERT_EQ(n, U'\u2500') << "column " << column + 1 << ", row " << row;
        } else {
          ASSERT_NE(n, U' ') << "column " << column + 1 << ", row " << row;
        }
      }
    }
  };
  for (PtyTerminal* t : {&utf8, &ascii}) ASSERT_TRUE(t->WaitForRow(23, "Name of data file"));
  same_screens("title screen");
  for (PtyTerminal* t : {&utf8, &ascii}) {
    t->Send("old\r");
    ASSERT_TRUE(t->WaitForText("Select one :")) << t->ScreenText();
  }
  same_screens("file menu");
  for (PtyTerminal* t : {&utf8, &ascii}) {
    t->Send("e");
    ASSERT_TRUE(t->WaitForText("Graph labelling input")) << t->ScreenText();
  }
  same_screens("labelling form");
  for (PtyTerminal* t : {&utf8, &ascii}) {
    t->Send(testing_support::keys::kPageDown);
    ASSERT_TRUE(t->WaitForText("Numeric input parameters for")) << t->ScreenText();
  }
  same_screens("numeric form");
  // The graph in the terminal's own characters: outside UTF-8 too, one
  // byte a cell.
  for (PtyTerminal* t : {&utf8, &ascii}) {
    t->Send("\x07");
    ASSERT_TRUE(t->WaitForText("ESTIMATES")) << t->ScreenText();
    t->Send(" ");
    ASSERT_TRUE(t->WaitForText("Numeric input parameters for")) << t->ScreenText();
  }
  for (PtyTerminal* t : {&utf8, &ascii}) {
    t->Send(testing_support::keys::kEscape);
    ASSERT_TRUE(t->WaitForText("Select one :")) << t->ScreenText();
    t->Send("q");
    EXPECT_EQ(t->WaitForExit(), 0);
  }
  for (const char c : ascii.Output()) ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST(TerminalCitizen, CtrlJIsRefusedWithABeep) {
  TempFolder home;
  fs::create_directory(home.path() / "WORK");
  PtyTerminal t(Dv927In(home, home.path() / "WORK"));
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  const int bells = t.Bells();
  t.Send("ab\n");
  t.Pump(std::chrono::milliseconds(600));
  EXPECT_EQ(t.Bells(), bells + 1);
  EXPECT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  // CR LF, as a paste sends it, is one RETURN.
  t.Send("c\r\n");
  EXPECT_TRUE(t.WaitForText("ABC.DAT")) << t.ScreenText();
  EXPECT_TRUE(t.WaitForText("does not exist")) << t.ScreenText();
}

TEST(TerminalCitizen, AFolderNamedInUtf8ShowsInCodePage437AndTakesItsFiles) {
  TempFolder home;
  const fs::path folder = home.path() / "Nordsee \xC3\x96l";
  fs::create_directory(folder);
  PtyTerminal t(Dv927In(home, folder));
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  t.Send("x\r");
  ASSERT_TRUE(t.WaitForText("C:\\Nordsee \xC3\x96l\\X.DAT")) << t.ScreenText();
  t.Send("y");
  ASSERT_TRUE(t.WaitForText("Graph labelling input")) << t.ScreenText();
  t.Send(testing_support::keys::kEscape);
  ASSERT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
  t.Send("x");  // save and exit
  EXPECT_EQ(t.WaitForExit(), 0) << t.ScreenText();
  EXPECT_TRUE(fs::exists(folder / "X.DAT"));
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);
}

}  // namespace
