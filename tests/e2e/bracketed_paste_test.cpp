// Pasted text, as a terminal with bracketed paste marks it: in a menu or at
// a yes or no it is one refused key (one bell) that chooses nothing; in a
// field it is typed. The program asks for the marks while it runs and turns
// them off on every way out: its own end, a signal, a stop, a hang-up.
// Through a real pseudo-terminal, and through tmux, whose paste-buffer -p
// marks a paste only for a program that asked for it.
#include <gtest/gtest.h>

#include <chrono>      // for milliseconds
#include <csignal>     // for SIGTERM, SIGHUP, SIGTSTP, SIGCONT
#include <filesystem>  // for path, exists
#include <fstream>     // for ifstream
#include <sstream>     // for ostringstream
#include <string>      // for string
#include <thread>      // for sleep_for

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::PtyTerminal;
using testing_support::Quoted;
using testing_support::Tmux;

constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

std::string Pasted(std::string_view text) { return "\x1b[200~" + std::string(text) + "\x1b[201~"; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class BracketedPaste : public testing::Test {
 protected:
  BracketedPaste() {
    fs::create_directory(work());
    fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT", work() / "TEST1.DAT");
    sample_ = ReadFile(work() / "TEST1.DAT");
  }
  fs::path work() const { return home_.path() / "WORK"; }

  PtyTerminal& Start() {
    terminal_ = std::make_unique<PtyTerminal>(
        PtyTerminal::Options{{DV927_PATH}, work(), {{"HOME", home_.path().string()}}, 80, 25});
    EXPECT_TRUE(terminal_->WaitForRow(23, "Name of data file")) << terminal_->ScreenText();
    return *terminal_;
  }
  // The labelling form of TEST1.DAT, its main title emptied.
  PtyTerminal& StartEditing() {
    PtyTerminal& t = Start();
    t.Send("test1\r");
    EXPECT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
    t.Send("e");
    EXPECT_TRUE(t.WaitForText("Graph labelling input")) << t.ScreenText();
    t.Send("\x19");
    return t;
  }
  // Sends a paste and gives the bells it rang, once the program is quiet.
  int BellsFor(PtyTerminal& t, std::string_view paste) {
    const int before = t.Bells();
    t.Send(paste);
    // A refused key's beep lasts 300 ms; anything the paste set off is over
    // well within a second.
    t.Pump(800ms);
    return t.Bells() - before;
  }

  testing_support::TempFolder home_;
  std::string sample_;
  std::unique_ptr<PtyTerminal> terminal_;
};

// Each paste starts with a letter the menu takes, and holds the others.
TEST_F(BracketedPaste, InTheExitMenuAPasteIsOneRefusedKey) {
  PtyTerminal& t = StartEditing();
  t.Send("Mine");
  ASSERT_TRUE(t.WaitForRow(4, "Mine")) << t.ScreenText();
  t.Send("\x1b");
  ASSERT_TRUE(t.WaitForText("Do what with this file ?")) << t.ScreenText();
  EXPECT_EQ(BellsFor(t, Pasted("Every word of it\r\nx p q")), 1);
  EXPECT_TRUE(t.WaitForText("Do what with this file ?", 0ms)) << t.ScreenText();
  EXPECT_EQ(ReadFile(work() / "TEST1.DAT"), sample_) << "saved by a pasted x";
  // The menu still takes a key, and the title is the one typed.
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("Graph labelling input")) << t.ScreenText();
  EXPECT_EQ(t.Row(4), "     Main title   Mine") << t.ScreenText();
}

TEST_F(BracketedPaste, InTheFileMenuAndAtTheYesOrNoAPasteIsOneRefusedKey) {
  PtyTerminal& t = Start();
  t.Send("test1\r");
  ASSERT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
  EXPECT_EQ(BellsFor(t, Pasted("quit, or edit")), 1);
  EXPECT_FALSE(t.WaitForExit(0ms)) << "quit by a pasted q";
  EXPECT_FALSE(t.WaitForText("Graph labelling input", 0ms)) << t.ScreenText();
  t.Send("q");
  EXPECT_EQ(t.WaitForExit(), 0);

  PtyTerminal& again = Start();
  again.Send("newfile\r");
  ASSERT_TRUE(again.WaitForText("Enter Y or N:")) << again.ScreenText();
  EXPECT_EQ(BellsFor(again, Pasted("yes")), 1);
  EXPECT_FALSE(again.WaitForText("YES", 0ms)) << again.ScreenText();
  // The question still waits for its answer.
  again.Send("n");
  EXPECT_TRUE(again.WaitForRow(23, "Name of data file")) << again.ScreenText();
  EXPECT_FALSE(fs::exists(work() / "NEWFILE.DAT"));
}

// In a field a paste types, line ends and all, without a bell for its marks.
TEST_F(BracketedPaste, InAFieldAPasteIsTyped) {
  PtyTerminal& t = StartEditing();
  EXPECT_EQ(BellsFor(t, Pasted("Pasted title\r\nSecond line")), 0);
  EXPECT_TRUE(t.WaitForRow(4, "Pasted title")) << t.ScreenText();
  EXPECT_TRUE(t.WaitForRow(6, "Sub title   Second line")) << t.ScreenText();
}

// The marks are asked for at the start and turned off whenever the terminal
// is given back, and asked for again when it is taken back after a stop.
struct WayOut {
  const char* name;
  int signal_number;  // 0: the program's own end
  bool with_edits;
};

void PrintTo(const WayOut& c, std::ostream* out) { *out << c.name; }

class BracketedPasteWayOut : public BracketedPaste, public testing::WithParamInterface<WayOut> {};

// The program's own end: Q from the exit menu, or an empty name.
void Leave(PtyTerminal& t, bool from_the_editor) {
  if (!from_the_editor) {
    t.Send("\r");
    return;
  }
  t.Send("\x1b");
  ASSERT_TRUE(t.WaitForText("Do what with this file ?")) << t.ScreenText();
  t.Send("q");
}

bool OffSinceLastOn(const std::string& output) {
  const std::size_t on = output.rfind(kPasteOn);
  const std::size_t off = output.rfind(kPasteOff);
  return on != std::string::npos && off != std::string::npos && off > on;
}

TEST_P(BracketedPasteWayOut, TheMarksAreOffWhenTheTerminalIsGivenBack) {
  const WayOut& c = GetParam();
  PtyTerminal& t = c.with_edits ? StartEditing() : Start();
  if (c.with_edits) {
    t.Send("Unsaved");
    ASSERT_TRUE(t.WaitForRow(4, "Unsaved")) << t.ScreenText();
  }
  EXPECT_NE(t.Output().find(kPasteOn), std::string::npos);
  EXPECT_FALSE(OffSinceLastOn(t.Output()));
  if (c.signal_number == SIGTSTP) {
    t.Signal(SIGTSTP);
    t.Pump(300ms);
    EXPECT_TRUE(OffSinceLastOn(t.Output())) << "stopped";
    t.Signal(SIGCONT);
    t.Pump(300ms);
    EXPECT_FALSE(OffSinceLastOn(t.Output())) << "continued";
    Leave(t, c.with_edits);
  } else if (c.signal_number != 0) {
    t.Signal(c.signal_number);
  } else {
    Leave(t, c.with_edits);
  }
  const auto exit_code = t.WaitForExit();
  ASSERT_TRUE(exit_code);
  if (c.signal_number != 0 && c.signal_number != SIGTSTP) {
    EXPECT_EQ(*exit_code, 128 + c.signal_number);
  }
  EXPECT_TRUE(OffSinceLastOn(t.Output()));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BracketedPasteWayOut,
    testing::Values(WayOut{"OwnEnd", 0, false}, WayOut{"OwnEndFromTheEditor", 0, true},
                    WayOut{"Terminated", SIGTERM, false}, WayOut{"Interrupted", SIGINT, false},
                    WayOut{"StoppedAndContinued", SIGTSTP, true},
                    WayOut{"HangUpRescue", SIGHUP, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The same through tmux: its paste-buffer -p sends the marks only to a
// program that turned bracketed paste on.
TEST_F(BracketedPaste, ThroughTmuxAMenuRefusesAPasteAndAFieldTakesIt) {
  if (!fs::exists("/usr/bin/tmux")) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(home_.path());
  const std::string program =
      "env HOME=" + Quoted(home_.path().string()) + " LANG=C.UTF-8 " + Quoted(DV927_PATH);
  tmux.Run("new-session -d -s dv -x 80 -y 25 -c " + Quoted(work().string()) + " " +
           Quoted(program));
  ASSERT_TRUE(tmux.WaitFor("Name of data file")) << tmux.Pane();
  tmux.Keys("test1 Enter");
  ASSERT_TRUE(tmux.WaitFor("Select one")) << tmux.Pane();
  tmux.Paste("edit this, then quit");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(tmux.Pane().find("Graph labelling"), std::string::npos) << tmux.Pane();
  EXPECT_NE(tmux.Pane().find("Select one"), std::string::npos) << tmux.Pane();

  tmux.Keys("e");
  ASSERT_TRUE(tmux.WaitFor("Graph labelling")) << tmux.Pane();
  tmux.Keys("C-y");
  tmux.Paste("Pasted through tmux");
  EXPECT_TRUE(tmux.WaitFor("Main title   Pasted through tmux")) << tmux.Pane();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Do what with this file")) << tmux.Pane();
  tmux.Paste("Quit");
  std::this_thread::sleep_for(500ms);
  EXPECT_NE(tmux.Pane().find("Do what with this file"), std::string::npos) << tmux.Pane();
  tmux.Keys("q");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(ReadFile(work() / "TEST1.DAT"), sample_);
}

}  // namespace
