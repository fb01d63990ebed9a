#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// terminfo is opened only when a terminal is set up: an entry it knows gives
// that entry's controls, one it does not know gives nothing.
TEST(TerminalCapabilities, ComeFromTheTerminfoEntryWhenThereIsOne) {
  TerminalCapabilities xterm;
  ASSERT_TRUE(TerminalCapabilities::FromTerminfo("xterm", &xterm));
  EXPECT_TRUE(xterm.enter_alternate_screen.starts_with("\x1b[?1049h"));
  EXPECT_EQ(xterm.erase_to_row_end, "\x1b[K");
  EXPECT_TRUE(xterm.erase_keeps_background);
  EXPECT_EQ(xterm.erase_cells, "\x1b[%dX");

  TerminalCapabilities vt100;
  ASSERT_TRUE(TerminalCapabilities::FromTerminfo("vt100", &vt100));
  EXPECT_TRUE(vt100.enter_alternate_screen.empty());
  EXPECT_FALSE(vt100.erase_keeps_background);

  TerminalCapabilities unknown;
  EXPECT_FALSE(TerminalCapabilities::FromTerminfo("no-such-terminal-here", &unknown));
}

}  // namespace
}  // namespace platform
