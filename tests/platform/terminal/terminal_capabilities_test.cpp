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

// Bracketed paste where the entry says so (BE, BD), and in xterm's kin whose
// older entries do not (screen, tmux's default); never on a terminal that
// has no xterm modes at all.
TEST(TerminalCapabilities, BracketedPasteWhereTheTerminalHasIt) {
  struct Case {
    const char* term;
    bool has_it;
  };
  for (const Case& c : {Case{"xterm-256color", true}, Case{"screen", true},
                        Case{"tmux-256color", true}, Case{"linux", false}, Case{"vt100", false}}) {
    SCOPED_TRACE(c.term);
    TerminalCapabilities capabilities;
    ASSERT_TRUE(TerminalCapabilities::FromTerminfo(c.term, &capabilities));
    EXPECT_EQ(capabilities.enable_bracketed_paste, c.has_it ? "\x1b[?2004h" : "");
    EXPECT_EQ(capabilities.disable_bracketed_paste, c.has_it ? "\x1b[?2004l" : "");
  }
  EXPECT_EQ(TerminalCapabilities::Xterm().enable_bracketed_paste, "\x1b[?2004h");
}

}  // namespace
}  // namespace platform
