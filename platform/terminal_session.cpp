// The user's terminal on a POSIX host: raw mode, the display, the keyboard,
// the bell and the clock. The terminal is given back on every way out,
// including the signals that end the program, and the program's last screen
// stays on it: the session draws on the normal screen (no alternate screen),
// as the PC did, and leaves the cursor on the line below the text.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>    // for errno
#include <csignal>   // for sigaction, raise
#include <ctime>     // for localtime_r
#include <iterator>  // for size
#include <optional>  // for optional
#include <thread>    // for sleep_for

#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/key_decoder.h"
#include "platform/program_end.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
// How long a lone ESC waits for the rest of a key sequence.
constexpr int kEscapeWaitMs = 50;
// Sane colours and the cursor visible.
constexpr char kSaneAttributes[] = "\x1b[0m\x1b[?25h";
// The signals that end the program, sent by kill or a closed terminal, and
// those of a crash, which must not leave the terminal raw either.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT,
                                  SIGABRT, SIGSEGV, SIGBUS,  SIGFPE, SIGILL};

// What the signal handlers need, set while a session is open. Only
// async-signal-safe calls touch it from a handler.
termios g_original_termios;
volatile sig_atomic_t g_raw_mode = 0;
// The last row that shows text, as last presented: the cursor goes below it.
volatile sig_atomic_t g_last_used_row = 0;
int g_wake_pipe[2] = {-1, -1};

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;  // the terminal is gone; nothing left to show it
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  if (g_raw_mode) {
    WriteAll(kOutput, kSaneAttributes, sizeof kSaneAttributes - 1);
    // "ESC [ row ; 1 H CR LF", formatted without the library.
    char below[16] = "\x1b[";
    std::size_t n = 2;
    const int row = g_last_used_row;
    if (row > 0) {
      if (row >= 10) below[n++] = static_cast<char>('0' + row / 10);
      below[n++] = static_cast<char>('0' + row % 10);
      for (char c : {';', '1', 'H', '\r', '\n'}) below[n++] = c;
    } else {
      below[n++] = 'H';
    }
    WriteAll(kOutput, below, n);
    ::tcsetattr(kInput, TCSAFLUSH, &g_original_termios);
    g_raw_mode = 0;
  }
  // End the way the signal would have ended the program.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  if (g_wake_pipe[1] >= 0) {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = ::write(g_wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

class PosixTerminal;

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(PosixTerminal& terminal) : terminal_(terminal) {}
  std::uint8_t ReadKey() override;
  bool KeyPressed() override;

 private:
  PosixTerminal& terminal_;
};

class TerminalSpeaker : public Speaker {
 public:
  explicit TerminalSpeaker(PosixTerminal& terminal) : terminal_(terminal) {}
  void Sound(int frequency_hz) override;
  void NoSound() override {}  // the bell stops by itself

 private:
  PosixTerminal& terminal_;
};

class TerminalClock : public Clock {
 public:
  explicit TerminalClock(PosixTerminal& terminal) : terminal_(terminal) {}
  void Delay(int milliseconds) override;
  DateTime Now() override;

 private:
  PosixTerminal& terminal_;
};

class PosixTerminal : public TerminalSession {
 public:
  PosixTerminal(const termios& original, bool true_colour)
      : original_(original), display_(true_colour), true_colour_(true_colour) {}
  ~PosixTerminal() override { GiveBack(""); }
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  bool Start(std::string* why);

  void Attach(const Console& console) override { console_ = &console; }
  void Present(const Console& console) override;
  void Invalidate() override { display_.Invalidate(); }
  void HoldConsole(bool held) override {
    console_held_ = held;
    held_revision_ = console_ != nullptr ? std::optional(console_->Revision()) : std::nullopt;
  }
  Keyboard& keyboard() override { return keyboard_; }
  Speaker& speaker() override { return speaker_; }
  Clock& clock() override { return clock_; }
  void WriteRaw(std::string_view bytes) override {
    Write(bytes);
    display_.ForgetTerminalState();
  }
  std::string Query(std::string_view request,
                    const std::function<bool(std::string_view)>& complete,
                    std::chrono::milliseconds timeout) override;
  int Columns() const override { return size_.ws_col; }
  int Rows() const override { return size_.ws_row; }
  int PixelWidth() const override { return size_.ws_xpixel; }
  int PixelHeight() const override { return size_.ws_ypixel; }
  bool TrueColour() const override { return true_colour_; }
  void Finish(const Console& console, const ProgramEnd& end) override;

  // For the keyboard, speaker and clock.
  std::uint8_t ReadKey();
  bool KeyPressed();
  void PresentAttached() {
    if (console_ != nullptr && !Held())
      Present(*console_);
    else
      TakeResize();
  }
  void Write(std::string_view bytes) { WriteAll(kOutput, bytes.data(), bytes.size()); }

 private:
  enum class Wait { kBytes, kResize, kTimeout };
  // Waits for input or a resize; reads what the terminal sent into the
  // decoder. A negative timeout waits without end.
  Wait WaitForInput(int timeout_ms);
  void ReadAvailable();
  bool TakeResize();
  void ReadSize() { ::ioctl(kOutput, TIOCGWINSZ, &size_); }
  // A terminal that tells no size (0, as serial lines do) is taken at its
  // word that it can show the screen, rather than waited on for ever.
  bool LargeEnough() const {
    const bool unknown = size_.ws_col == 0 || size_.ws_row == 0;
    return unknown || (size_.ws_col >= kScreenColumns && size_.ws_row >= kScreenRows);
  }
  void WaitUntilLargeEnough();
  [[noreturn]] void TerminalLost();
  void GiveBack(std::string_view last_words);
  // Whether the console must not be shown now: a picture is up, or it has
  // not changed since the picture went.
  bool Held() {
    if (console_held_) return true;
    if (held_revision_ && console_->Revision() == *held_revision_) return true;
    held_revision_.reset();
    return false;
  }

  termios original_;
  TerminalDisplay display_;
  bool true_colour_;
  KeyDecoder decoder_;
  TerminalKeyboard keyboard_{*this};
  TerminalSpeaker speaker_{*this};
  TerminalClock clock_{*this};
  const Console* console_ = nullptr;
  bool console_held_ = false;
  std::optional<std::uint64_t> held_revision_;  // held until the console changes
  const Console* presented_console_ = nullptr;
  std::uint64_t presented_revision_ = 0;
  winsize size_{};
  bool given_back_ = false;
  struct sigaction previous_[sizeof kEndingSignals / sizeof kEndingSignals[0]] = {};
  struct sigaction previous_winch_ = {};
};

bool PosixTerminal::Start(std::string* why) {
  if (::pipe2(g_wake_pipe, O_CLOEXEC) != 0) {
    if (why) *why = "cannot set up the terminal";
    given_back_ = true;
    return false;
  }
  g_original_termios = original_;
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &action, &previous_[i]);
  struct sigaction resize = {};
  resize.sa_handler = OnResize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, &previous_winch_);

  termios raw = original_;
  // No echo, no line editing, no signals from keys (CTRL-C is a key), no
  // flow control (CTRL-S and CTRL-Q are keys), no output processing.
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_raw_mode = 1;
  ::tcsetattr(kInput, TCSANOW, &raw);
  ReadSize();
  return true;
}

void PosixTerminal::GiveBack(std::string_view last_words) {
  if (given_back_) return;
  given_back_ = true;
  // An ending signal now would find the terminal half given back; it waits
  // until the old handlers are in place and then ends the program as usual.
  sigset_t ending, previous_mask;
  sigemptyset(&ending);
  for (const int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
  ::sigprocmask(SIG_BLOCK, &ending, &previous_mask);
  std::string out = kSaneAttributes;
  out += last_words;
  Write(out);
  g_raw_mode = 0;
  // Drop unread input, such as a late answer to a query, so that it does
  // not land in the shell.
  ::tcsetattr(kInput, TCSAFLUSH, &original_);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
  ::sigaction(SIGWINCH, &previous_winch_, nullptr);
  ::sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  for (int& fd : g_wake_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

[[noreturn]] void PosixTerminal::TerminalLost() {
  // Input has ended (the terminal hung up): end as a hang-up would.
  GiveBack("\r\n");
  ::signal(SIGHUP, SIG_DFL);
  ::raise(SIGHUP);
  ::_exit(128 + SIGHUP);
}

bool PosixTerminal::TakeResize() {
  bool resized = false;
  char buffer[64];
  pollfd wake{g_wake_pipe[0], POLLIN, 0};
  while (::poll(&wake, 1, 0) > 0 && (wake.revents & POLLIN)) {
    if (::read(g_wake_pipe[0], buffer, sizeof buffer) <= 0) break;
    resized = true;
  }
  if (resized) {
    ReadSize();
    display_.Invalidate();
  }
  return resized;
}

void PosixTerminal::ReadAvailable() {
  pollfd input{kInput, POLLIN, 0};
  while (::poll(&input, 1, 0) > 0) {
    if (!(input.revents & POLLIN)) TerminalLost();
    char buffer[4096];
    const ssize_t n = ::read(kInput, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) TerminalLost();
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

PosixTerminal::Wait PosixTerminal::WaitForInput(int timeout_ms) {
  pollfd fds[2] = {{kInput, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
  int ready;
  do {
    ready = ::poll(fds, 2, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return Wait::kTimeout;
  if (fds[1].revents & POLLIN) return Wait::kResize;
  ReadAvailable();
  return Wait::kBytes;
}

void PosixTerminal::WaitUntilLargeEnough() {
  while (!LargeEnough()) {
    Write(TerminalDisplay::TooSmallMessage(size_.ws_col, size_.ws_row));
    // Keys typed meanwhile stay queued; only a resize ends the wait.
    while (WaitForInput(-1) != Wait::kResize) {
    }
    TakeResize();
  }
  display_.Invalidate();
}

void PosixTerminal::Present(const Console& console) {
  const bool resized = TakeResize();
  if (!LargeEnough()) WaitUntilLargeEnough();
  if (!resized && !display_.NeedsFullDraw() && &console == presented_console_ &&
      console.Revision() == presented_revision_)
    return;
  Write(display_.Update(console));
  g_last_used_row = TerminalDisplay::LastUsedRow(console);
  presented_console_ = &console;
  presented_revision_ = console.Revision();
}

std::uint8_t PosixTerminal::ReadKey() {
  for (;;) {
    if (decoder_.HasKey()) return decoder_.TakeKey();
    PresentAttached();
    // Keys typed while a too small window waited for a resize are here now.
    if (decoder_.HasKey()) continue;
    if (WaitForInput(decoder_.Holding() ? kEscapeWaitMs : -1) == Wait::kTimeout)
      decoder_.Timeout();
  }
}

bool PosixTerminal::KeyPressed() {
  TakeResize();
  ReadAvailable();
  return decoder_.HasKey() || decoder_.Holding();
}

std::string PosixTerminal::Query(std::string_view request,
                                 const std::function<bool(std::string_view)>& complete,
                                 std::chrono::milliseconds timeout) {
  using std::chrono::steady_clock;
  const auto deadline = steady_clock::now() + timeout;
  decoder_.ExpectReply(true);
  Write(request);
  while (!complete(decoder_.Replies())) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - steady_clock::now());
    if (left.count() <= 0) break;
    WaitForInput(static_cast<int>(left.count()));
  }
  decoder_.ExpectReply(false);
  return decoder_.TakeReplies();
}

void PosixTerminal::Finish(const Console& console, const ProgramEnd& end) {
  const int last_row = TerminalDisplay::LastUsedRow(console);
  std::string words;
  TakeResize();
  if (LargeEnough()) {
    Present(console);
    // The shell's prompt (or the error line) goes on the line below the text.
    words = last_row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(last_row) + ";1H\r\n";
  } else {
    // The program ends, so it does not wait for a larger window: the last
    // screen's text is left as plain lines instead.
    words = "\x1b[0m\x1b[2J\x1b[H";
    for (int row = 1; row <= last_row; ++row) {
      std::string text = console.RowText(row);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      for (char ch : text) words += Cp437ToUtf8(static_cast<std::uint8_t>(ch));
      words += "\r\n";
    }
  }
  if (end.runtime_error) words += "\x1b[0m" + RuntimeErrorLine(end.exit_code) + "\r\n";
  for (const std::string& line : end.closing_lines) words += "\x1b[0m" + line + "\r\n";
  GiveBack(words);
}

std::uint8_t TerminalKeyboard::ReadKey() { return terminal_.ReadKey(); }
bool TerminalKeyboard::KeyPressed() { return terminal_.KeyPressed(); }

void TerminalSpeaker::Sound(int) {
  terminal_.PresentAttached();
  terminal_.Write("\a");
}

void TerminalClock::Delay(int milliseconds) {
  terminal_.PresentAttached();
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DateTime TerminalClock::Now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min,         local.tm_sec,     static_cast<int>(now.tv_nsec / 10000000)};
}

bool WantsTrueColour(const Environment& environment) {
  const auto colour_term = environment.Get("COLORTERM");
  return colour_term && (*colour_term == "truecolor" || *colour_term == "24bit");
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::Open(const Environment& environment,
                                                       std::string* why) {
  if (!::isatty(kInput) || !::isatty(kOutput)) {
    if (why) {
      *why = !::isatty(kInput) ? "standard input is not a terminal"
                               : "standard output is not a terminal";
    }
    return nullptr;
  }
  termios original{};
  if (::tcgetattr(kInput, &original) != 0) {
    if (why) *why = "standard input is not a terminal";
    return nullptr;
  }
  const bool true_colour = WantsTrueColour(environment);
  auto session = std::make_unique<PosixTerminal>(original, true_colour);
  if (!session->Start(why)) return nullptr;
  return session;
}

}  // namespace platform
