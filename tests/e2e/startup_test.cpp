// The real dv927 in a pseudo-terminal: the title screen, the name field, the
// create question, the checks of a chosen file, the file menu, the ends of
// the program and the terminal it leaves behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace keys = testing_support::keys;
using testing_support::PtyTerminal;
using testing_support::TempFolder;
using namespace std::chrono_literals;

constexpr int kCyan = 3, kGreen = 2, kBlack = 0, kLightGreen = 10, kWhite = 15;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// HOME is a fresh folder, the program runs in its WORK folder (C:\WORK).
class Dv927 : public ::testing::Test {
 protected:
  Dv927() { std::filesystem::create_directory(work()); }

  std::filesystem::path work() const { return home_.path() / "WORK"; }
  void AddFile(const std::string& name, const std::string& bytes) {
    std::ofstream(work() / name, std::ios::binary) << bytes;
  }
  void AddSample(const std::string& name) {
    AddFile(name, ReadFile(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT"));
  }

  PtyTerminal& Start(int columns = 80, int rows = 25,
                     std::map<std::string, std::string> environment = {},
                     std::vector<std::string> arguments = {}) {
    environment["HOME"] = home_.path().string();
    arguments.insert(arguments.begin(), DV927_PATH);
    terminal_ = std::make_unique<PtyTerminal>(PtyTerminal::Options{
        std::move(arguments), work(), std::move(environment), columns, rows});
    return *terminal_;
  }
  PtyTerminal& StartAtTitle() {
    PtyTerminal& t = Start();
    EXPECT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
    return t;
  }
  // Waits for the file menu of a chosen file.
  void ExpectFileMenu(const std::string& name) {
    ASSERT_TRUE(terminal_->WaitForRow(19, "Select one :")) << terminal_->ScreenText();
    EXPECT_EQ(terminal_->Row(9), "            " + name);
    EXPECT_EQ(terminal_->Row(12), "          Do what with this file?");
    EXPECT_EQ(terminal_->Row(18), std::string(10, ' ') + "\u2191");
  }
  // The program ended with `code` and left a sane terminal.
  void ExpectEndedWith(int code) {
    EXPECT_EQ(terminal_->WaitForExit(), code) << terminal_->ScreenText();
    EXPECT_TRUE(terminal_->LineMode());
    EXPECT_TRUE(terminal_->CursorVisible());
    // The shell's screen and settings are back.
    EXPECT_FALSE(terminal_->AlternateScreen());
    EXPECT_EQ(terminal_->Settings(), terminal_->StartSettings());
  }

  TempFolder home_;
  std::unique_ptr<PtyTerminal> terminal_;
};

TEST_F(Dv927, TitleScreenTextsAndColours) {
  PtyTerminal& t = StartAtTitle();
  struct {
    int column, row;
    const char* text;
    int fg, bg;
  } const expected[] = {
      {35, 5, "D O R V A K", kBlack, kCyan},
      {16, 8, "\u2550", kBlack, kCyan},
      {63, 8, "\u2550", kBlack, kCyan},
      {34, 10, "Version 92.7", kBlack, kCyan},
      {16, 2, " ", kBlack, kCyan},  // the box's corners
      {63, 11, " ", kBlack, kCyan},
      {18, 23, "Name of data file (either new or old file)", kLightGreen, kBlack},
      {18, 24, " ", kBlack, kGreen},  // the name bar
      {59, 24, " ", kBlack, kGreen},
  };
  for (const auto& e : expected) {
    const std::string row = t.Row(e.row);
    std::string shown;
    for (int c = 0, column = e.column; c < static_cast<int>(std::string_view(e.text).size());
         ++column) {
      const auto cell = t.Cell(column, e.row);
      shown += cell.text.empty() ? " " : cell.text;
      c += static_cast<int>(cell.text.empty() ? 1 : cell.text.size());
      if (cell.text != " " && !cell.text.empty()) {
        EXPECT_EQ(cell.fg, e.fg) << e.text;
      }
      EXPECT_EQ(cell.bg, e.bg) << e.text << " at " << column << "," << e.row;
    }
    EXPECT_EQ(shown, e.text) << "row " << e.row << ": " << row;
  }
  EXPECT_EQ(t.Cell(15, 2).bg, kBlack);  // just outside the box
  EXPECT_EQ(t.Cell(64, 11).bg, kBlack);
  EXPECT_EQ(t.Cell(60, 24).bg, kBlack);  // just after the bar
  EXPECT_EQ(t.Row(8), std::string(15, ' ') + [] {
    std::string line;
    for (int i = 0; i < 48; ++i) line += "\u2550";
    return line;
  }());
  // Expanded title and credits in white.
  EXPECT_FALSE(t.Row(13).empty());
  EXPECT_EQ(t.Cell(16, 13).fg, kWhite);
  for (int row = 16; row <= 20; ++row) EXPECT_FALSE(t.Row(row).empty()) << row;
  EXPECT_EQ(t.CursorColumn(), 19);
  EXPECT_EQ(t.CursorRow(), 24);
}

TEST_F(Dv927, TypedNameOpensTheFileMenuAndQEndsTheProgram) {
  AddSample("TEST1.DAT");
  PtyTerminal& t = StartAtTitle();
  for (char c : std::string("test1")) {
    t.Send(std::string(1, c));
    t.Pump(5ms);
  }
  ASSERT_TRUE(t.WaitForRow(24, "test1"));
  EXPECT_EQ(t.Cell(19, 24).text, "t");
  EXPECT_EQ(t.Cell(19, 24).fg, kBlack);
  EXPECT_EQ(t.Cell(19, 24).bg, kGreen);
  EXPECT_EQ(t.CursorColumn(), 24);
  t.Send(keys::kReturn);
  ExpectFileMenu("C:\\WORK\\TEST1.DAT");
  EXPECT_EQ(t.Cell(10, 9).bg, kGreen);

  // An arrow key is one refused key: one beep, and the menu keeps waiting.
  // Refused keys that arrive together ring once for all of them.
  const int bells = t.Bells();
  t.Send(keys::kUp);
  for (int i = 0; i < 500 && t.Bells() == bells; ++i) t.Pump(20ms);
  ASSERT_EQ(t.Bells(), bells + 1);
  t.Send("\x1b[1;5C" "\x1b[99~" "\x01q");  // CTRL-Right, a key the program does not know
  ExpectEndedWith(0);
  EXPECT_EQ(t.Bells(), bells + 2);
}

// "dv927 NAME" is the name typed at the first title screen; a host path
// names its file whatever the case, and the title screen comes after.
TEST_F(Dv927, NameOnTheCommandLineStartsAtItsFileMenu) {
  AddSample("TEST1.DAT");
  std::filesystem::create_directory(work() / "sub");
  AddSample("sub/My data.dat");
  const struct {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"test1"}, "C:\\WORK\\TEST1.DAT"},
      {{(work() / "sub/My data.dat").string()}, "C:\\WORK\\sub\\My data.dat"},
      {{"--", "sub/My data.dat"}, "C:\\WORK\\sub\\My data.dat"},
  };
  for (const auto& c : cases) {
    Start(80, 25, {}, c.arguments);
    ExpectFileMenu(c.shown);
    terminal_->Send("Q");
    ExpectEndedWith(0);
  }
  PtyTerminal& t = Start(80, 25, {}, {"brandnew"});
  ASSERT_TRUE(t.WaitForRow(12, "does not exist. OK to create it?")) << t.ScreenText();
  EXPECT_EQ(t.Row(9), "            C:\\WORK\\BRANDNEW.DAT");
  t.Send("n");
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  t.Send("\r");
  ExpectEndedWith(0);
}

TEST_F(Dv927, PastedNameIsKeptWhole) {
  AddSample("Sample.dat");
  PtyTerminal& t = StartAtTitle();
  t.Send("sample\r");  // one write, as a terminal delivers a paste
  ExpectFileMenu("C:\\WORK\\SAMPLE.DAT");
  t.Send("Q");
  ExpectEndedWith(0);
}

TEST_F(Dv927, NewNameAsksBeforeCreatingAndLeavesNoFileOnNo) {
  PtyTerminal& t = StartAtTitle();
  t.Send("newone\r");
  ASSERT_TRUE(t.WaitForRow(12, "does not exist. OK to create it? Enter Y or N:"))
      << t.ScreenText();
  EXPECT_EQ(t.Row(12), "         does not exist. OK to create it? Enter Y or N:");
  EXPECT_EQ(t.CursorColumn(), 10 + 47);  // after the blank that ends the question
  t.Send("n");
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  EXPECT_FALSE(std::filesystem::exists(work() / "NEWONE.DAT"));
  t.Send("\r");  // an empty name ends the program
  ExpectEndedWith(0);
  EXPECT_EQ(t.ScreenText().find_first_not_of(" \n"), std::string::npos) << t.ScreenText();
}

TEST_F(Dv927, WrongSignatureExplainsAndReturnsToTheTitle) {
  AddFile("OLD.DAT", "DORVAK92.6\r\nTitle\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n");
  PtyTerminal& t = StartAtTitle();
  t.Send("old\r");
  ASSERT_TRUE(t.WaitForText("RETURN to continue...")) << t.ScreenText();
  EXPECT_EQ(t.Row(12), "This file exists, but is not a valid DORVAK data file; or its version");
  EXPECT_EQ(t.Row(15), "Find the correct data file name and try again.");
  t.Send("\r");
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  EXPECT_EQ(ReadFile(work() / "OLD.DAT").substr(0, 10), "DORVAK92.6");
}

TEST_F(Dv927, CountLineThatIsNoNumberStopsWithError106) {
  AddFile("BADCOUNT.DAT", "DORVAK92.7\r\nA\r\nB\r\nC\r\nx\r\n1\r\n0\r\n1\r\n2\r\n");
  PtyTerminal& t = StartAtTitle();
  t.Send("badcount\r");
  ExpectFileMenu("C:\\WORK\\BADCOUNT.DAT");
  t.Send("e");
  ExpectEndedWith(106);
  // On the shell's screen: the last screen's message, then the error line.
  EXPECT_TRUE(t.WaitForText(std::string(28, ' ') + "Reading input file ...\n"
                            "Runtime error 106: invalid numeric format"))
      << t.ScreenText();
}

TEST_F(Dv927, SmallWindowAsksForALargerOneAndResizeRedraws) {
  PtyTerminal& t = Start(60, 20);
  ASSERT_TRUE(t.WaitForText("Please make this window larger.")) << t.ScreenText();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  EXPECT_TRUE(t.WaitForRow(5, "D O R V A K"));
  // A larger window keeps the screen at its top left, drawn again whole.
  t.Resize(100, 30);
  t.Pump(300ms);
  EXPECT_TRUE(t.WaitForRow(5, "D O R V A K")) << t.ScreenText();
  EXPECT_TRUE(t.WaitForRow(23, "Name of data file"));
  t.Send("\r");
  ExpectEndedWith(0);
}

TEST_F(Dv927, KeysTypedWhileTheWindowIsTooSmallAreRefusedWithOneBell) {
  PtyTerminal& t = Start(60, 20);
  ASSERT_TRUE(t.WaitForText("Please make this window larger.")) << t.ScreenText();
  t.Send("\r");  // an empty name would end the program
  t.Pump(300ms);
  t.Send("ab\x1b");
  t.Pump(300ms);
  EXPECT_EQ(t.Bells(), 2) << "one for each burst";
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  EXPECT_FALSE(t.WaitForExit(300ms).has_value()) << "the RETURN was not taken";
  t.Send("\r");
  ExpectEndedWith(0);
}

TEST(Dv927Signals, EndingSignalsGiveTheTerminalBack) {
  // SIGHUP is what a closed terminal window sends; SIGABRT stands for a crash.
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    TempFolder home;
    std::filesystem::create_directory(home.path() / "WORK");
    PtyTerminal t({{DV927_PATH}, home.path() / "WORK", {{"HOME", home.path().string()}}, 80, 25});
    ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
    t.Signal(signal_number);
    EXPECT_EQ(t.WaitForExit(), 128 + signal_number);
    EXPECT_TRUE(t.LineMode());
    EXPECT_TRUE(t.CursorVisible());
    EXPECT_EQ(t.Settings(), t.StartSettings());
    // The shell's screen is back.
    EXPECT_FALSE(t.AlternateScreen());
    EXPECT_EQ(t.ScreenText().find("D O R V A K"), std::string::npos) << t.ScreenText();
  }
}

TEST(Dv927WithoutTerminal, SaysSoInOneLineAndExits1) {
  TempFolder folder;
  const std::string err = (folder.path() / "err").string();
  const std::string command = std::string("'") + DV927_PATH + "' </dev/null >'" +
                              (folder.path() / "out").string() + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string message = ReadFile(err);
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
  EXPECT_EQ(ReadFile(folder.path() / "out"), "");
}

}  // namespace
