#include "cli/terminal_width.h"

#include <sys/ioctl.h>  // for ioctl, TIOCGWINSZ, winsize
#include <unistd.h>     // for isatty

#include <charconv>  // for from_chars
#include <string>    // for string

namespace dorvak::cli {

std::optional<int> TerminalColumns(std::FILE* stream, const platform::Environment& environment) {
  const int fd = fileno(stream);
  if (fd < 0 || ::isatty(fd) != 1) return std::nullopt;
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  // A terminal that does not tell its size (a serial line, some emulators).
  if (const auto columns = environment.Get("COLUMNS")) {
    int value = 0;
    const auto [end, error] =
        std::from_chars(columns->data(), columns->data() + columns->size(), value);
    if (error == std::errc() && end == columns->data() + columns->size() && value > 0)
      return value;
  }
  return 80;
}

}  // namespace dorvak::cli
