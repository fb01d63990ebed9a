// The terminal session in a real pseudo-terminal. The session runs in a
// child: this test program started again in the pty, running only
// TerminalSessionChild.Run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/program_end.h"
#include "platform/terminal.h"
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

}  // namespace
}  // namespace platform
