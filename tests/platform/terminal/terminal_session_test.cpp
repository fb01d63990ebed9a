// The terminal session in a real pseudo-terminal. The session runs in a
// child: this test program started again in the pty, running only
// TerminalSessionChild.Run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/host/environment.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
constexpr char kChildVariable[] = "DORVAK_TERMINAL_SESSION_CHILD";

// In the child: asks the terminal for its device attributes while a key is
// waiting, then reads four codes and ends with a run-time error.
TEST(TerminalSessionChild, Run) {
  if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "runs inside TerminalSession tests";
  MapEnvironment environment;
  for (const char* name : {"TERM", "DORVAK_ESCDELAY"})
    if (const char* value = std::getenv(name)) environment.Set(name, value);
  std::string why;
  auto session = TerminalSession::Open(environment, &why);
  if (!session) std::_Exit(3);
  Console console;
  session->Attach(console);
  console.Write("ready");
  Keyboard& keyboard = session->keyboard();
  if (std::string(std::getenv(kChildVariable)) == "small at the end") {
    console.GotoXY(1, 2);
    console.Write("last words");
    session->Present(console);
    // Waits without drawing, so the window can shrink before the end.
    while (!keyboard.KeyPressed()) std::this_thread::sleep_for(5ms);
    session->Finish(console, NormalEnd());
    std::_Exit(0);
  }
  if (std::string(std::getenv(kChildVariable)) == "keys") {
    // The cursor hidden, as the graph view has it; every key's code shown
    // until "q".
    session->WriteRaw("\x1b[?25l");
    console.GotoXY(1, 3);
    for (std::uint8_t key = 0; key != 'q';) {
      key = keyboard.ReadKey();
      console.Write(std::to_string(key) + " ");
    }
    session->Finish(console, NormalEnd());
    std::_Exit(0);
  }
  while (!keyboard.KeyPressed()) session->clock().Delay(5);
  const std::string reply = session->Query(
      "\x1b[c", [](std::string_view r) { return r.find('c') != std::string_view::npos; }, 3000ms);
  console.GotoXY(1, 2);
  console.Write(reply.rfind("\x1b[?", 0) == 0 && reply.back() == 'c' ? "reply ok" : "reply bad");
  console.GotoXY(1, 3);
  for (int i = 0; i < 4; ++i) console.Write(std::to_string(keyboard.ReadKey()) + " ");
  ProgramEnd end = RuntimeErrorEnd(106);
  end.closing_lines = {"closing line one", "closing line two"};
  session->Finish(console, end);
  std::_Exit(0);  // nothing of the test framework after the session
}

TEST(TerminalSession, QueryRepliesStayOutOfTheKeysAndFinishLeavesTheText) {
  testing_support::TempFolder folder;
  testing_support::PtyTerminal t({{std::filesystem::read_symlink("/proc/self/exe").string(),
                                   "--gtest_filter=TerminalSessionChild.Run"},
                                  folder.path(),
                                  {{kChildVariable, "1"}},
                                  80,
                                  25});
  ASSERT_TRUE(t.WaitForRow(1, "ready")) << t.ScreenText();
  t.Send("a");  // waiting while the query goes out
  ASSERT_TRUE(t.WaitForRow(2, "reply ok")) << t.ScreenText();
  t.Send("\x1b");  // a lone ESC, taken as ESC after the short wait
  t.Pump(120ms);
  t.Send("\x1b[A");
  EXPECT_EQ(t.WaitForExit(), 0) << t.ScreenText();
  // The shell's screen is back (the test framework's lines, written before
  // the session began), with the last screen's text and the end's lines
  // below it.
  EXPECT_FALSE(t.AlternateScreen());
  EXPECT_NE(t.ScreenText().find("Running main()"), std::string::npos) << t.ScreenText();
  EXPECT_NE(t.ScreenText().find("\nready\nreply ok\n97 27 0 72\n"
                                "Runtime error 106: invalid numeric format\n"
                                "closing line one\nclosing line two\n"),
            std::string::npos)
      << t.ScreenText();
  EXPECT_TRUE(t.LineMode());
  EXPECT_TRUE(t.CursorVisible());
}

TEST(TerminalSession, EndingInAWindowTooSmallLeavesTheTextWithoutWaitingForAResize) {
  testing_support::TempFolder folder;
  testing_support::PtyTerminal t({{std::filesystem::read_symlink("/proc/self/exe").string(),
                                   "--gtest_filter=TerminalSessionChild.Run"},
                                  folder.path(),
                                  {{kChildVariable, "small at the end"}},
                                  80,
                                  25});
  ASSERT_TRUE(t.WaitForRow(2, "last words")) << t.ScreenText();
  t.Resize(40, 10);
  t.Pump(50ms);
  t.Send("q");
  EXPECT_EQ(t.WaitForExit(3s), 0) << t.ScreenText();
  EXPECT_NE(t.ScreenText().find("\nready\nlast words\n"), std::string::npos) << t.ScreenText();
  EXPECT_TRUE(t.LineMode());
}

testing_support::PtyTerminal::Options ChildIn(const testing_support::TempFolder& folder,
                                              std::map<std::string, std::string> environment) {
  environment[kChildVariable] = "keys";
  return {{std::filesystem::read_symlink("/proc/self/exe").string(),
           "--gtest_filter=TerminalSessionChild.Run"},
          folder.path(),
          std::move(environment),
          80,
          25};
}

// Reads the terminal until `done` holds or a few seconds pass.
bool WaitUntil(testing_support::PtyTerminal& t, const std::function<bool()>& done) {
  for (int i = 0; i < 250; ++i) {
    if (done()) return true;
    t.Pump(20ms);
  }
  return done();
}

TEST(TerminalSession, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  for (const int signal_number : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV}) {
    SCOPED_TRACE(strsignal(signal_number));
    testing_support::TempFolder folder;
    testing_support::PtyTerminal t(ChildIn(folder, {}));
    ASSERT_TRUE(t.WaitForRow(1, "ready")) << t.ScreenText();
    ASSERT_TRUE(WaitUntil(t, [&] { return !t.CursorVisible(); }));
    t.Signal(signal_number);
    EXPECT_EQ(t.WaitForExit(), 128 + signal_number);
    EXPECT_EQ(t.Settings(), t.StartSettings());
    EXPECT_TRUE(t.CursorVisible());
    EXPECT_FALSE(t.AlternateScreen());
  }
}

TEST(TerminalSession, AStopGivesTheTerminalBackAndContinueTakesItAndRedraws) {
  testing_support::TempFolder folder;
  testing_support::PtyTerminal t(ChildIn(folder, {}), {.utf8 = true, .shell_text = "$ run\r\n"});
  ASSERT_TRUE(t.WaitForRow(1, "ready")) << t.ScreenText();
  t.Send("a");
  ASSERT_TRUE(t.WaitForRow(3, "97")) << t.ScreenText();

  t.Signal(SIGTSTP);
  ASSERT_TRUE(WaitUntil(t, [&] { return !t.AlternateScreen() && t.LineMode(); }))
      << t.ScreenText();
  EXPECT_EQ(t.Settings(), t.StartSettings());
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(t.Row(1), "$ run");

  t.Signal(SIGCONT);
  // Raw again, and the whole screen drawn on a fresh alternate screen.
  ASSERT_TRUE(WaitUntil(t, [&] { return t.AlternateScreen() && !t.LineMode() && t.Row(3) == "97"; }))
      << t.ScreenText();
  EXPECT_EQ(t.Row(1), "ready");
  t.Send("bq");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_NE(t.ScreenText().find("\nready\n\n97 98 113"), std::string::npos) << t.ScreenText();
  EXPECT_EQ(t.Settings(), t.StartSettings());
}

TEST(TerminalSession, TheEscapeWaitComesFromTheEnvironment) {
  // A key sequence split by a slow link: within a long wait it is one key,
  // after the default 100 ms the ESC stands alone.
  for (const auto& [delay, codes] :
       std::vector<std::pair<std::string, std::string>>{
           {"1500", "0 72"},
           {"", "27 91 65"},
           // Not a number of milliseconds: the default wait, never none
           // or an endless one.
           {"abc", "27 91 65"},
           {"-1500", "27 91 65"},
           {"900ms", "27 91 65"},
           {"800.5", "27 91 65"},
           {"99999999999", "27 91 65"}}) {
    SCOPED_TRACE(delay);
    testing_support::TempFolder folder;
    std::map<std::string, std::string> environment;
    if (!delay.empty()) environment["DORVAK_ESCDELAY"] = delay;
    testing_support::PtyTerminal t(ChildIn(folder, environment));
    ASSERT_TRUE(t.WaitForRow(1, "ready")) << t.ScreenText();
    t.Send("\x1b");
    t.Pump(400ms);
    t.Send("[A");
    EXPECT_TRUE(t.WaitForRow(3, codes)) << t.ScreenText();
    t.Send("q");
    EXPECT_EQ(t.WaitForExit(), 0);
  }
}

// A wait longer than any link needs is cut to ten seconds: ESC alone still
// works.
TEST(TerminalSession, AnEscapeWaitBeyondTenSecondsIsCutToTen) {
  testing_support::TempFolder folder;
  testing_support::PtyTerminal t(ChildIn(folder, {{"DORVAK_ESCDELAY", "99999"}}));
  ASSERT_TRUE(t.WaitForRow(1, "ready")) << t.ScreenText();
  t.Send("\x1b");
  EXPECT_TRUE(t.WaitForRow(3, "27", 13s)) << t.ScreenText();
  t.Send("q");
  EXPECT_EQ(t.WaitForExit(), 0);
}

// Started with a signal ignored (nohup ignores SIGHUP, a shell without job
// control SIGINT and SIGQUIT for a background command), the program keeps it
// ignored: it neither ends nor gives the terminal up.
TEST(TerminalSession, ASignalIgnoredByWhoeverStartedTheProgramStaysIgnored) {
  for (const auto& [name, signal_number] :
       std::vector<std::pair<std::string, int>>{{"HUP", SIGHUP}, {"INT", SIGINT}, {"QUIT", SIGQUIT}}) {
    SCOPED_TRACE(name);
    testing_support::TempFolder folder;
    auto options = ChildIn(folder, {});
    options.argv.insert(options.argv.begin(),
                        {"/bin/sh", "-c", "trap '' " + name + "; exec \"$0\" \"$@\""});
    testing_support::PtyTerminal t(options);
    ASSERT_TRUE(t.WaitForRow(1, "ready")) << t.ScreenText();
    ASSERT_TRUE(WaitUntil(t, [&] { return !t.CursorVisible(); }));
    t.Signal(signal_number);
    t.Pump(200ms);
    EXPECT_TRUE(t.AlternateScreen());
    EXPECT_FALSE(t.LineMode());
    t.Send("a");
    EXPECT_TRUE(t.WaitForRow(3, "97")) << t.ScreenText();
    t.Send("q");
    EXPECT_EQ(t.WaitForExit(), 0) << t.ScreenText();
    EXPECT_EQ(t.Settings(), t.StartSettings());
  }
}

// Under a job-control shell: stopped, then continued in the background with
// `bg`, the program leaves the terminal to the shell (no stop of its own,
// no settings changed, nothing drawn) until `fg` brings it back.
TEST(TerminalSession, ContinuedInTheBackgroundItLeavesTheTerminalToTheShell) {
  testing_support::TempFolder folder;
  std::map<std::string, std::string> environment = {
      {"PS1", "sh> "},
      {"SESSION_CHILD", std::filesystem::read_symlink("/proc/self/exe").string()},
      {kChildVariable, "keys"}};
  testing_support::PtyTerminal t(
      {{"/bin/bash", "--norc", "--noprofile", "-i"}, folder.path(), environment, 80, 25});
  ASSERT_TRUE(t.WaitForText("sh>")) << t.ScreenText();
  t.Send("\"$SESSION_CHILD\" --gtest_filter=TerminalSessionChild.Run\r");
  ASSERT_TRUE(t.WaitForRow(1, "ready")) << t.ScreenText();
  t.Send("a");
  ASSERT_TRUE(t.WaitForRow(3, "97")) << t.ScreenText();

  t.SignalForeground(SIGTSTP);
  ASSERT_TRUE(WaitUntil(t, [&] { return !t.AlternateScreen() && t.ScreenText().find("Stopped") != std::string::npos; }))
      << t.ScreenText();
  t.Pump(200ms);
  const std::string shell_settings = t.Settings();

  t.Send("bg\r");
  t.Pump(500ms);
  t.Send("jobs\r");
  ASSERT_TRUE(t.WaitForText("Running")) << t.ScreenText();
  t.Pump(300ms);
  const std::string after_bg = t.ScreenText();
  EXPECT_EQ(after_bg.find("Stopped", after_bg.find("bg")), std::string::npos) << after_bg;
  EXPECT_EQ(t.Settings(), shell_settings);
  EXPECT_FALSE(t.AlternateScreen());
  EXPECT_NE(t.Row(1), "ready");

  t.Send("fg\r");
  ASSERT_TRUE(WaitUntil(t, [&] { return t.AlternateScreen() && !t.LineMode() && t.Row(3) == "97"; }))
      << t.ScreenText();
  t.Send("bq");
  ASSERT_TRUE(WaitUntil(t, [&] { return !t.AlternateScreen(); })) << t.ScreenText();
  t.Send("echo \"rc=$?\"\r");
  EXPECT_TRUE(t.WaitForText("rc=0")) << t.ScreenText();
  t.Send("exit\r");
  EXPECT_TRUE(t.WaitForExit().has_value());
}

}  // namespace
}  // namespace platform
