/*
 * Checks the order in which a terminal's width is found, on pseudo-terminals opened with a chosen
 * window size. Each case opens its own terminal and fills its own environment, so neither the real
 * terminal nor the real COLUMNS plays a part.
 */
#include "cli/terminal_width.h"

#include <gtest/gtest.h>
#include <pty.h>        // for openpty
#include <sys/ioctl.h>  // for winsize
#include <unistd.h>     // for close

#include <cstdio>  // for fdopen, fclose, tmpfile
#include <string>  // for string

namespace dorvak::cli {
namespace {

// A pseudo-terminal of the given width; 0 is one that does not tell it.
class Terminal {
 public:
  // When either call fails stream_ stays null, which the test asserts against before using it.
  explicit Terminal(unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = columns ? 24 : 0;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0)
      stream_ = ::fdopen(slave_, "w");
  }
  ~Terminal() {
    // fdopen handed slave_ to the stream, so fclose closes that descriptor too; a close of its own
    // would hit it twice.
    if (stream_) std::fclose(stream_);
    if (master_ >= 0) ::close(master_);
  }
  // A copy would close the same descriptors a second time.
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  std::FILE* stream() const { return stream_; }

 private:
  int master_ = -1, slave_ = -1;
  std::FILE* stream_ = nullptr;
};

TEST(TerminalColumns, TheTerminalsOwnWidthThenColumnsThenEighty) {
  const struct {
    const char* name;
    unsigned short columns;
    const char* variable;  // COLUMNS, or null for none
    int expected;
  } cases[] = {
      {"its own width", 100, "60", 100},
      {"COLUMNS where it does not tell", 0, "60", 60},
      {"80 without COLUMNS", 0, nullptr, 80},
      {"80 for a COLUMNS that is no number", 0, "6O", 80},
      {"80 for a COLUMNS of 0", 0, "0", 80},
      {"80 for a COLUMNS with more after it", 0, "60 ", 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Terminal terminal(c.columns);
    ASSERT_NE(terminal.stream(), nullptr);
    platform::MapEnvironment environment;
    if (c.variable) environment.Set("COLUMNS", c.variable);
    EXPECT_EQ(TerminalColumns(terminal.stream(), environment), c.expected);
  }
}

// COLUMNS is set to a valid 60 and still must not count.
TEST(TerminalColumns, AFileHasNoWidth) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  platform::MapEnvironment environment;
  environment.Set("COLUMNS", "60");
  EXPECT_EQ(TerminalColumns(file, environment), std::nullopt);
  std::fclose(file);
}

}  // namespace
}  // namespace dorvak::cli
