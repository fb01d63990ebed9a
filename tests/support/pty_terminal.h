// Runs a program in a real pseudo-terminal with a libvterm screen behind it,
// as a user's terminal would: tests type bytes into it and read the cells.
#pragma once

#include <chrono>       // for milliseconds
#include <cstdint>      // for uint32_t
#include <filesystem>   // for path
#include <map>          // for map
#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view
#include <vector>       // for vector

namespace testing_support {

// Bytes the terminal sends for keys (xterm).
namespace keys {
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kPageUp = "\x1b[5~";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kReturn = "\r";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kCtrlG = "\x07";
}  // namespace keys

struct ScreenCell {
  std::string text;  // UTF-8 of the cell's character ("" for an empty cell)
  // The PC colour number 0..15 (blue is 1), whether the colour came as an
  // ANSI palette index or as a VGA 24-bit colour; -1 for the default colour
  // or any other.
  int fg = -1;
  int bg = -1;
  std::uint32_t fg_rgb = 0, bg_rgb = 0;  // when the colour came as 24-bit
  bool blink = false;
};

// The terminal itself.
struct PtySetup {
  // A UTF-8 terminal (LANG=C.UTF-8), or one in plain ASCII and the VT100
  // line-drawing set (LANG=C), as xterm started under LANG=C is.
  bool utf8 = true;
  // What the shell showed before the program started.
  std::string shell_text;
  // Whether the terminal answers queries (device attributes, cursor
  // position); a terminal or a multiplexer that drops them gives none.
  bool answers_queries = true;
};

class PtyTerminal {
 public:
  struct Options {
    std::vector<std::string> argv;              // argv[0] is the program path
    std::filesystem::path working_directory;
    std::map<std::string, std::string> environment;  // added to a clean one
    int columns = 80;
    int rows = 25;
  };

  // Starts the program. The environment holds PATH, HOME (from the options
  // or the test's own), TERM=xterm-256color, LANG for the terminal's
  // character set, and what the options add.
  explicit PtyTerminal(Options options, PtySetup setup = PtySetup());
  ~PtyTerminal();  // kills the program if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Types bytes, as the terminal would send them.
  void Send(std::string_view bytes);
  // Reads output for a while and feeds it to the screen.
  void Pump(std::chrono::milliseconds duration);
  // Waits until the text shows on the screen (anywhere, or on one row).
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForRow(int row, std::string_view text,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until the program has exited; its exit code (128 + signal when it
  // was killed), or nothing on timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Screen, 1-based (column, row).
  std::string Row(int row) const;  // UTF-8, trailing blanks removed
  ScreenCell Cell(int column, int row) const;
  std::string ScreenText() const;  // rows joined with "\n"
  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const;
  // How often the program rang the bell.
  int Bells() const;

  void Resize(int columns, int rows);
  // Sends a signal to the program.
  void Signal(int signal_number);
  // Sends a signal to the terminal's foreground process group, as the
  // terminal's own suspend or interrupt key would: under a shell, the job
  // that runs in the foreground.
  void SignalForeground(int signal_number);
  // Whether the terminal is in the line mode a shell expects (echo, line
  // editing, CTRL-C as a signal): the program gave it back.
  bool LineMode() const;
  // The pty's settings, as `stty -g` prints them; those it had when the
  // program started.
  std::string Settings() const;
  const std::string& StartSettings() const;
  // Whether the terminal shows its alternate screen.
  bool AlternateScreen() const;
  // Everything the program wrote so far, raw.
  const std::string& Output() const;
  std::size_t BytesReceived() const;
  // The program's process id, to read what /proc tells of it.
  int Pid() const;

  struct Impl;

 private:
  Impl* impl_;
};

}  // namespace testing_support
