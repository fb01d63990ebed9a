// The user's terminal on a POSIX host: raw mode, the display, the keyboard,
// the bell and the clock. The session draws on the terminal's alternate
// screen where it has one, so the shell's screen comes back at the end with
// the program's last lines below it; a terminal without one keeps the last
// screen, with the cursor on the line below the text. The terminal is given
// back on every way out, including every signal that ends the program, and
// for the time a stop (SIGTSTP) lasts: SIGCONT takes it again and draws the
// whole screen.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>  // for min
#include <cerrno>     // for errno
#include <chrono>     // for steady_clock
#include <csignal>    // for sigaction, raise
#include <optional>   // for optional
#include <thread>     // for sleep_for
#include <vector>     // for vector

#include "platform/host/environment.h"
#include "platform/host/hang_up_rescue.h"
#include "platform/host/host_clock.h"
#include "platform/terminal/key_decoder.h"
#include "platform/characters/locale_charset.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/terminal_display.h"
#include "platform/characters/visible_text.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
// How long a lone ESC waits for the rest of a key sequence, unless
// DORVAK_ESCDELAY says otherwise (slow links split sequences).
constexpr int kEscapeWaitMs = 100;
constexpr int kLongestEscapeWaitMs = 10000;
// After the key queue ran full, keys are taken again once the input has
// been quiet this long: the flood is over.
constexpr std::chrono::milliseconds kFloodQuiet{100};
// Sane colours and the cursor visible.
constexpr char kSaneAttributes[] = "\x1b[0m\x1b[?25h";
// The signals whose default action ends the program: sent by kill, a closed
// terminal or pipe, a timer or a limit, and those of a crash. None of them
// may leave the terminal raw. Real-time signals are added when installing.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGINT,  SIGABRT, SIGSEGV,
                                  SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS,  SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGPIPE,   SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR};
// A picture (the graph) needs the smallest window the console runs in.
constexpr int kPictureRows = kScreenRows - 1;
// What the wake pipe carries: a resize, a continue after a stop, or an end
// left to the main loop.
constexpr char kWakeResize = 'w';
constexpr char kWakeContinue = 'c';
constexpr char kWakeEnd = 'e';

// What the signal handlers need, set while a session is open. Only
// async-signal-safe calls touch it from a handler.
termios g_original_termios;
termios g_raw_termios;
volatile sig_atomic_t g_raw_mode = 0;
// Stopped by SIGTSTP with the terminal given back, until SIGCONT.
volatile sig_atomic_t g_suspended = 0;
// The last row that shows text, as last presented: the cursor goes below it
// (on a terminal without an alternate screen).
volatile sig_atomic_t g_last_used_row = 0;
volatile sig_atomic_t g_alternate_screen = 0;
// A hang-up or termination that waits for the main loop, which first keeps
// the unsaved edits (0 when none waits).
volatile sig_atomic_t g_pending_end = 0;
// From that end until the unsaved edits are kept: another request to end
// meanwhile waits for them, at most kKeepingGraceSeconds (SIGALRM ends the
// wait).
volatile sig_atomic_t g_keeping_edits = 0;
volatile sig_atomic_t g_keeping_deadline = 0;
constexpr unsigned kKeepingGraceSeconds = 2;
int g_wake_pipe[2] = {-1, -1};
// The bytes that give the terminal back (colours, cursor, character set,
// the shell's screen) and those that take it again, made when the session
// starts.
char g_give_back[128];
std::size_t g_give_back_size = 0;
char g_take_back[128];
std::size_t g_take_back_size = 0;

void Keep(std::string_view bytes, char* buffer, std::size_t capacity, std::size_t* size) {
  *size = std::min(bytes.size(), capacity);
  bytes.copy(buffer, *size);
}

// False when the terminal is gone; nothing is left to show it then.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// From a handler: the terminal as the shell wants it.
void GiveBackFromHandler() {
  if (!g_raw_mode) return;
  WriteAll(kOutput, g_give_back, g_give_back_size);
  if (!g_alternate_screen) {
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
  }
  ::tcsetattr(kInput, TCSAFLUSH, &g_original_termios);
  g_raw_mode = 0;
}

void Wake(char why) {
  if (g_wake_pipe[1] >= 0) [[maybe_unused]] const ssize_t n = ::write(g_wake_pipe[1], &why, 1);
}

// The signals that ask the program to end, as a closed session sends them
// (SIGHUP, then SIGTERM), rather than report a fault.
bool AsksToEnd(int signal_number) {
  return signal_number == SIGHUP || signal_number == SIGTERM || signal_number == SIGINT ||
         signal_number == SIGQUIT;
}

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  // With unsaved edits a hang-up or termination ends from the main loop,
  // which can write them to a file.
  if ((signal_number == SIGHUP || signal_number == SIGTERM) && g_pending_end == 0 &&
      RescueArmed()) {
    g_pending_end = signal_number;
    g_keeping_edits = 1;
    Wake(kWakeEnd);
    errno = saved_errno;
    return;
  }
  // Another request to end while the edits wait to be kept, or are being
  // kept (a session's teardown sends two at once): it waits for them, a
  // short while at most, so that a hung disk cannot hold the program.
  if (AsksToEnd(signal_number) && g_keeping_edits) {
    if (!g_keeping_deadline) {
      g_keeping_deadline = 1;
      ::alarm(kKeepingGraceSeconds);
    }
    errno = saved_errno;
    return;
  }
  // The wait is over: the program ends as the first request said.
  if (signal_number == SIGALRM && g_keeping_deadline && g_pending_end != 0)
    signal_number = g_pending_end;
  GiveBackFromHandler();
  // End the way the signal would have ended the program.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  errno = saved_errno;
}

void OnStop(int) {
  const int saved_errno = errno;
  if (g_raw_mode) {
    GiveBackFromHandler();
    g_suspended = 1;
  }
  // SIGSTOP rather than SIGTSTP again: a stop request is dropped for a
  // program whose shell has gone (an orphaned process group), and the
  // terminal is already given back.
  ::raise(SIGSTOP);
  errno = saved_errno;
}

// Takes the terminal again once the program is in the foreground. Continued
// in the background, the terminal is not ours to take: that waits until the
// shell gives it back.
void TakeTerminalIfForeground() {
  if ((g_suspended || g_raw_mode) && ::tcgetpgrp(kInput) == ::getpgrp()) {
    // The shell may have changed the settings meanwhile; raw mode again.
    ::tcsetattr(kInput, TCSANOW, &g_raw_termios);
    if (g_suspended) WriteAll(kOutput, g_take_back, g_take_back_size);
    g_suspended = 0;
    g_raw_mode = 1;
    Wake(kWakeContinue);
  }
}

void OnContinue(int) {
  const int saved_errno = errno;
  TakeTerminalIfForeground();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  Wake(kWakeResize);
  errno = saved_errno;
}

// Ends the wait of a second request to end; called with the ending signals
// held. Its SIGALRM may be waiting already: it is taken here, so that it
// does not end the program once the old handlers are back.
void CancelKeepingDeadline() {
  g_keeping_edits = 0;
  if (!g_keeping_deadline) return;
  ::alarm(0);
  sigset_t pending;
  if (::sigpending(&pending) == 0 && sigismember(&pending, SIGALRM) == 1) {
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    const timespec now{0, 0};
    ::sigtimedwait(&alarm_only, nullptr, &now);
  }
  g_keeping_deadline = 0;
}

// DORVAK_ESCDELAY in milliseconds, or the default.
int EscapeWait(const Environment& environment) {
  const auto text = environment.Get("DORVAK_ESCDELAY");
  if (!text || text->empty() || text->size() > 5) return kEscapeWaitMs;
  int value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return kEscapeWaitMs;
    value = value * 10 + (c - '0');
  }
  return std::min(value, kLongestEscapeWaitMs);
}

class PosixTerminal;

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(PosixTerminal& terminal) : terminal_(terminal) {}
  std::uint8_t ReadKey() override;
  bool KeyPressed() override;
  void SetPastesTyped(bool typed) override;
  bool PastesTyped() const override;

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

// A query sent at the start, answered while the program reads its keys.
// Outside the session class, so that it is complete where the session's
// members use it (clang insists).
struct EarlyQuery {
  std::string request;
  std::function<bool(std::string_view)> complete;
  std::chrono::steady_clock::time_point deadline;
  bool answered = false;
  std::string reply;
};

class PosixTerminal : public TerminalSession {
 public:
  PosixTerminal(const termios& original, bool true_colour, TerminalCharset charset,
                const TerminalCapabilities& capabilities, int escape_wait_ms)
      : original_(original),
        display_(true_colour, std::move(charset), capabilities),
        true_colour_(true_colour),
        capabilities_(capabilities),
        escape_wait_ms_(escape_wait_ms) {}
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
  void AskEarly(std::string_view request, std::function<bool(std::string_view)> complete,
                std::chrono::milliseconds timeout) override;
  int Columns() const override { return size_.ws_col; }
  int Rows() const override { return size_.ws_row; }
  int PixelWidth() const override { return size_.ws_xpixel; }
  int PixelHeight() const override { return size_.ws_ypixel; }
  bool TrueColour() const override { return true_colour_; }
  void SetRedrawHook(std::function<void()> hook) override { redraw_hook_ = std::move(hook); }
  const TerminalCharset& Charset() const override { return display_.Charset(); }
  void Finish(const Console& console, const ProgramEnd& end) override;

  // For the keyboard, speaker and clock.
  std::uint8_t ReadKey();
  bool KeyPressed();
  void SetPastesTyped(bool typed) { pastes_typed_ = typed; }
  bool PastesTyped() const { return pastes_typed_; }
  void PresentAttached() {
    if (console_ != nullptr && !Held()) {
      Present(*console_);
      return;
    }
    const bool resized = TakeResize();
    // The console is held while a picture is up: after a resize, or a stop
    // and continue, the picture is what is drawn again, once the window is
    // large enough for it.
    if (!redraw_hook_) return;
    bool redraw = resized || continued_;
    if (!LargeEnough(kPictureRows)) {
      WaitForRoom(kPictureRows);
      redraw = true;
    }
    if (redraw) {
      continued_ = false;
      redraw_hook_();
    }
  }
  bool Write(std::string_view bytes) { return WriteAll(kOutput, bytes.data(), bytes.size()); }
  // Ends the program for a hang-up or termination left to the main loop.
  void EndIfAsked() {
    if (g_pending_end != 0) EndForSignal(g_pending_end, false);
  }

 private:
  enum class Wait { kBytes, kResize, kTimeout };
  // Waits for input or a resize; reads what the terminal sent into the
  // decoder. A negative timeout waits without end.
  Wait WaitForInput(int timeout_ms);
  // Returns at once in the foreground; in the background, once the program
  // is in the foreground again or the time is up.
  void WaitInTheForeground(int timeout_ms);
  void ReadAvailable();
  // Takes the paste markers off the front of the decoded keys, and a paste
  // that no field reads, refused with one bell; whether a key waits then.
  bool KeyWaiting();
  // Ends the wait for the early query's answer once it is whole or late.
  void EndEarlyQueryIfDone();
  bool TakeResize();
  void ReadSize() { ::ioctl(kOutput, TIOCGWINSZ, &size_); }
  // The rows the console needs: 24 while row 25 shows nothing.
  static int NeededRows(const Console& console) {
    return TerminalDisplay::RowShowsNothing(console, kScreenRows) ? kScreenRows - 1 : kScreenRows;
  }
  // A terminal that tells no size (0, as serial lines do) is taken at its
  // word that it can show the screen, rather than waited on for ever.
  bool SizeUnknown() const { return size_.ws_col == 0 || size_.ws_row == 0; }
  bool LargeEnough(int rows) const {
    return SizeUnknown() || (size_.ws_col >= kScreenColumns && size_.ws_row >= rows);
  }
  bool LargeEnough(const Console& console) const { return LargeEnough(NeededRows(console)); }
  // Shows the notice asking for a larger window until it is at least 80 x
  // `rows`.
  void WaitForRoom(int rows);
  [[noreturn]] void TerminalLost();
  // Keeps the unsaved edits, gives the terminal back with the lines that say
  // where (on standard error when the terminal is gone), and ends as the
  // signal would.
  [[noreturn]] void EndForSignal(int signal_number, bool terminal_gone);
  // The console's rows from the first to the last that show anything, as
  // plain text lines.
  std::string PlainLines(const Console& console) const;
  // False when the last words could not be written (the terminal is gone).
  bool GiveBack(std::string_view last_words);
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
  TerminalCapabilities capabilities_;
  int escape_wait_ms_;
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
  // Continued after a stop, and not drawn again since.
  bool continued_ = false;
  std::function<void()> redraw_hook_;
  // The handlers this session replaced, to be put back.
  struct Replaced {
    int signal_number;
    struct sigaction previous;
  };
  std::vector<Replaced> replaced_;
  // A query sent at the start, answered while the program reads its keys.
  std::optional<EarlyQuery> early_query_;
  // When the terminal last sent anything.
  std::chrono::steady_clock::time_point last_input_;
  // A field reads the keys: pasted text is typed.
  bool pastes_typed_ = false;
  // Inside a paste, and whether its bell rang (a menu refused it).
  bool in_paste_ = false;
  bool paste_refused_ = false;
};

bool PosixTerminal::Start(std::string* why) {
  if (::pipe2(g_wake_pipe, O_CLOEXEC) != 0) {
    if (why) *why = "cannot set up the terminal";
    given_back_ = true;
    return false;
  }
  g_original_termios = original_;
  termios raw = original_;
  // No echo, no line editing, no signals from keys (CTRL-C is a key), no
  // flow control (CTRL-S and CTRL-Q are keys), no output processing.
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_raw_termios = raw;
  g_alternate_screen = !capabilities_.enter_alternate_screen.empty();
  // Pastes come marked while the program runs, and plain again in the shell.
  std::string give_back = kSaneAttributes;
  give_back += capabilities_.disable_bracketed_paste;
  give_back += capabilities_.leave_line_drawing;
  if (g_alternate_screen) give_back += capabilities_.leave_alternate_screen;
  Keep(give_back, g_give_back, sizeof g_give_back, &g_give_back_size);
  const std::string take_back =
      capabilities_.enter_alternate_screen + capabilities_.enable_bracketed_paste;
  Keep(take_back, g_take_back, sizeof g_take_back, &g_take_back_size);

  auto install = [this](int signal_number, void (*handler)(int), int flags) {
    struct sigaction previous = {};
    ::sigaction(signal_number, nullptr, &previous);
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    replaced_.push_back({signal_number, previous});
  };
  for (const int signal_number : kEndingSignals) install(signal_number, OnEndingSignal, 0);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    install(signal_number, OnEndingSignal, 0);
  install(SIGTSTP, OnStop, SA_RESTART);
  install(SIGCONT, OnContinue, SA_RESTART);
  install(SIGWINCH, OnResize, SA_RESTART);

  g_raw_mode = 1;
  ::tcsetattr(kInput, TCSANOW, &raw);
  Write(capabilities_.enter_alternate_screen + capabilities_.enable_bracketed_paste);
  ReadSize();
  return true;
}

bool PosixTerminal::GiveBack(std::string_view last_words) {
  if (given_back_) return true;
  given_back_ = true;
  // An ending signal now would find the terminal half given back; it waits
  // until the old handlers are in place and then ends the program as usual.
  sigset_t caught, previous_mask;
  sigemptyset(&caught);
  for (const Replaced& r : replaced_) sigaddset(&caught, r.signal_number);
  ::sigprocmask(SIG_BLOCK, &caught, &previous_mask);
  CancelKeepingDeadline();
  std::string out(g_give_back, g_give_back_size);
  out += last_words;
  // Stopped and not continued in the foreground: the terminal is the
  // shell's already.
  const bool written = g_suspended || Write(out);
  g_raw_mode = 0;
  g_suspended = 0;
  // Drop unread input, such as a late answer to a query, so that it does
  // not land in the shell.
  ::tcsetattr(kInput, TCSAFLUSH, &original_);
  for (const Replaced& r : replaced_) ::sigaction(r.signal_number, &r.previous, nullptr);
  replaced_.clear();
  ::sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  for (int& fd : g_wake_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  return written;
}

[[noreturn]] void PosixTerminal::TerminalLost() {
  // Input has ended (the terminal hung up): end as a hang-up would.
  EndForSignal(SIGHUP, true);
}

[[noreturn]] void PosixTerminal::EndForSignal(int signal_number, bool terminal_gone) {
  // A lost terminal comes twice, as the end of input and as the kernel's
  // SIGHUP, which may land a moment later: held from before the end is
  // marked, it cannot pass for a second signal and cut the rescue short.
  sigset_t hang_up;
  sigemptyset(&hang_up);
  if (terminal_gone) sigaddset(&hang_up, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &hang_up, nullptr);
  // Another request to end now waits for the edits to be kept (a short
  // while at most); a fault ends the program at once, the terminal given
  // back by its handler.
  g_pending_end = signal_number;
  g_keeping_edits = 1;
  const std::vector<std::string> lines = RunRescue();
  // Kept: the lines that say where go out before anything else may end the
  // program, which then ends as this signal says.
  sigset_t ending;
  sigemptyset(&ending);
  for (const Replaced& r : replaced_) sigaddset(&ending, r.signal_number);
  ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  CancelKeepingDeadline();
  std::string words = "\r\n";
  for (const std::string& line : lines) words += "\x1b[0m" + VisibleControls(line) + "\r\n";
  const bool shown = GiveBack(words) && !terminal_gone;
  if (!shown) {
    std::string text;
    for (const std::string& line : lines) text += VisibleControls(line) + "\n";
    WriteAll(STDERR_FILENO, text.data(), text.size());
  }
  ::signal(signal_number, SIG_DFL);
  // Only this signal is let through (a held SIGHUP of a lost terminal is the
  // same hang-up): the program ends as it would have.
  sigset_t this_one;
  sigemptyset(&this_one);
  sigaddset(&this_one, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &this_one, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

bool PosixTerminal::TakeResize() {
  bool resized = false;
  char buffer[64];
  pollfd wake{g_wake_pipe[0], POLLIN, 0};
  while (::poll(&wake, 1, 0) > 0 && (wake.revents & POLLIN)) {
    const ssize_t n = ::read(g_wake_pipe[0], buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) continued_ = continued_ || buffer[i] == kWakeContinue;
    // After a continue the terminal shows the screen afresh, as after a
    // resize (which may have happened meanwhile too).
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
    EndEarlyQueryIfDone();  // bytes after its time are keys again
    const auto now = std::chrono::steady_clock::now();
    if (now - last_input_ >= kFloodQuiet) decoder_.EndFlood();
    last_input_ = now;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (decoder_.TakeDropNotice()) Write("\a");  // one ring for the dropped flood
    EndEarlyQueryIfDone();
  }
}

PosixTerminal::Wait PosixTerminal::WaitForInput(int timeout_ms) {
  pollfd fds[2] = {{kInput, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
  int ready;
  do {
    EndIfAsked();
    WaitInTheForeground(timeout_ms);
    if (g_suspended) return Wait::kTimeout;
    // A stop or a continue ends the poll: the program may be in the
    // background now.
    ready = ::poll(fds, 2, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  EndIfAsked();
  if (ready <= 0) return Wait::kTimeout;
  if (fds[1].revents & POLLIN) return Wait::kResize;
  ReadAvailable();
  return Wait::kBytes;
}

void PosixTerminal::WaitInTheForeground(int timeout_ms) {
  // Continued in the background (`bg`), the terminal is the shell's: a read
  // would stop the program (SIGTTIN) and take the shell's input. `fg` sends
  // no SIGCONT to a job that runs, so the program looks now and then whether
  // the terminal is its own again.
  constexpr int kForegroundLookMs = 100;
  for (int waited = 0; g_suspended; waited += kForegroundLookMs) {
    if (timeout_ms >= 0 && waited >= timeout_ms) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kForegroundLookMs));
    sigset_t stops, previous;
    sigemptyset(&stops);
    sigaddset(&stops, SIGCONT);
    sigaddset(&stops, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stops, &previous);
    TakeTerminalIfForeground();
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  }
}

void PosixTerminal::WaitForRoom(int rows) {
  while (!LargeEnough(rows)) {
    Write(display_.PlainCharacters() + TerminalDisplay::TooSmallMessage(size_.ws_col, size_.ws_row, rows));
    // Keys typed meanwhile would act on a screen nobody sees: they are
    // refused, a burst of them (keys that follow within the ESC wait) with
    // one ring. Only a resize ends the wait.
    bool in_burst = false;
    auto refuse_keys = [this, &in_burst] {
      bool refused = false;
      while (KeyWaiting()) {
        decoder_.TakeKey();
        refused = true;
      }
      if (refused && !in_burst) Write("\a");
      return refused;
    };
    for (;;) {
      const Wait wait = WaitForInput(decoder_.Holding() || in_burst ? escape_wait_ms_ : -1);
      // Keys typed before the resize, and the start of one, go with the
      // others.
      if (wait == Wait::kResize) ReadAvailable();
      if (wait == Wait::kResize || wait == Wait::kTimeout) decoder_.Timeout();
      const bool refused = refuse_keys();
      if (wait == Wait::kResize) break;
      in_burst = refused || (in_burst && wait != Wait::kTimeout);
    }
    TakeResize();
  }
  display_.Invalidate();
}

void PosixTerminal::Present(const Console& console) {
  const bool resized = TakeResize();
  if (continued_ && redraw_hook_) {
    // A picture covers the text: its owner draws it again.
    continued_ = false;
    redraw_hook_();
    return;
  }
  continued_ = false;
  if (!LargeEnough(console)) WaitForRoom(NeededRows(console));
  const bool all_rows = SizeUnknown() || size_.ws_row >= kScreenRows;
  display_.SetShownRows(all_rows ? kScreenRows : kScreenRows - 1);
  if (!resized && !display_.NeedsFullDraw() && &console == presented_console_ &&
      console.Revision() == presented_revision_)
    return;
  Write(display_.Update(console));
  g_last_used_row = std::min(TerminalDisplay::LastUsedRow(console), display_.ShownRows());
  presented_console_ = &console;
  presented_revision_ = console.Revision();
}

bool PosixTerminal::KeyWaiting() {
  while (decoder_.HasKey()) {
    const std::uint16_t next = decoder_.NextKey();
    if (next == kPasteStart || next == kPasteEnd) {
      decoder_.TakeKey();
      in_paste_ = next == kPasteStart;
      paste_refused_ = false;
      continue;
    }
    if (!in_paste_ || pastes_typed_) return true;
    // A paste where no field reads: its text would choose from a menu or
    // answer a question. It is dropped as it comes, with one bell.
    if (!paste_refused_) Write("\a");
    paste_refused_ = true;
    decoder_.TakeKey();
  }
  // A paste's start alone (its text still on the way) rings at once too.
  if (in_paste_ && !pastes_typed_ && !paste_refused_) {
    Write("\a");
    paste_refused_ = true;
  }
  return false;
}

std::uint8_t PosixTerminal::ReadKey() {
  for (;;) {
    if (KeyWaiting()) return static_cast<std::uint8_t>(decoder_.TakeKey());
    PresentAttached();
    if (WaitForInput(decoder_.Holding() ? escape_wait_ms_ : -1) == Wait::kTimeout)
      decoder_.Timeout();
  }
}

bool PosixTerminal::KeyPressed() {
  EndIfAsked();
  TakeResize();
  ReadAvailable();
  return KeyWaiting() || decoder_.Holding();
}

void PosixTerminal::AskEarly(std::string_view request,
                             std::function<bool(std::string_view)> complete,
                             std::chrono::milliseconds timeout) {
  early_query_.emplace();
  early_query_->request = request;
  early_query_->complete = std::move(complete);
  early_query_->deadline = std::chrono::steady_clock::now() + timeout;
  decoder_.ExpectReply(true);
  Write(request);
}

void PosixTerminal::EndEarlyQueryIfDone() {
  if (!early_query_ || early_query_->answered) return;
  if (early_query_->complete(decoder_.Replies()) ||
      std::chrono::steady_clock::now() >= early_query_->deadline) {
    early_query_->answered = true;
    early_query_->reply = decoder_.TakeReplies();
    decoder_.ExpectReply(false);
  }
}

std::string PosixTerminal::Query(std::string_view request,
                                 const std::function<bool(std::string_view)>& complete,
                                 std::chrono::milliseconds timeout) {
  using std::chrono::steady_clock;
  if (early_query_ && early_query_->request == request) {
    // Asked at the start: what has come by now, waiting at most for the
    // rest of that query's own time.
    while (!early_query_->answered) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          early_query_->deadline - steady_clock::now());
      if (left.count() > 0) WaitForInput(static_cast<int>(left.count()));
      EndEarlyQueryIfDone();
    }
    std::string reply = std::move(early_query_->reply) + decoder_.TakeReplies();
    early_query_.reset();
    return reply;
  }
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

std::string PosixTerminal::PlainLines(const Console& console) const {
  int first = 0;
  const int last = TerminalDisplay::LastUsedRow(console);
  for (int row = 1; row <= last && first == 0; ++row)
    if (!TerminalDisplay::RowShowsNothing(console, row)) first = row;
  std::string lines;
  for (int row = first; row >= 1 && row <= last; ++row) {
    std::string text = console.RowText(row);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    for (char ch : text) {
      const Glyph& glyph = display_.GlyphOf(static_cast<std::uint8_t>(ch));
      if (glyph.line_drawing)
        lines += capabilities_.enter_line_drawing + glyph.bytes + capabilities_.leave_line_drawing;
      else
        lines += glyph.bytes;
    }
    lines += "\r\n";
  }
  return lines;
}

void PosixTerminal::Finish(const Console& console, const ProgramEnd& end) {
  std::string words;
  TakeResize();
  if (g_alternate_screen) {
    // The shell's screen comes back; what the program's last screen still
    // says (a message just before the end) follows on it as plain lines.
    words = PlainLines(console);
  } else if (LargeEnough(console)) {
    Present(console);
    const int last_row = std::min(TerminalDisplay::LastUsedRow(console), display_.ShownRows());
    // The shell's prompt (or the error line) goes on the line below the text.
    words = last_row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(last_row) + ";1H\r\n";
  } else {
    // The program ends, so it does not wait for a larger window: the last
    // screen's text is left as plain lines instead.
    words = "\x1b[0m\x1b[2J\x1b[H" + PlainLines(console);
  }
  if (end.runtime_error) words += "\x1b[0m" + RuntimeErrorLine(end.exit_code) + "\r\n";
  // Closing lines name files and folders, whose control bytes must not act.
  for (const std::string& line : end.closing_lines)
    words += "\x1b[0m" + VisibleControls(line) + "\r\n";
  GiveBack(words);
  // Told to end while busy (the end came before the next wait): the program
  // still ends as the signal would, once its own lines are out.
  if (const int signal_number = g_pending_end; signal_number != 0) {
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
  }
}

std::uint8_t TerminalKeyboard::ReadKey() { return terminal_.ReadKey(); }
bool TerminalKeyboard::KeyPressed() { return terminal_.KeyPressed(); }
void TerminalKeyboard::SetPastesTyped(bool typed) { terminal_.SetPastesTyped(typed); }
bool TerminalKeyboard::PastesTyped() const { return terminal_.PastesTyped(); }

void TerminalSpeaker::Sound(int) {
  terminal_.PresentAttached();
  terminal_.Write("\a");
}

void TerminalClock::Delay(int milliseconds) {
  terminal_.PresentAttached();
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  terminal_.EndIfAsked();
}

DateTime TerminalClock::Now() { return HostClock().Now(); }

bool WantsTrueColour(const Environment& environment) {
  const auto colour_term = environment.Get("COLORTERM");
  return colour_term && (*colour_term == "truecolor" || *colour_term == "24bit");
}

}  // namespace

const TerminalCharset& TerminalSession::Charset() const {
  static const TerminalCharset utf8;
  return utf8;
}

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
  // A terminal that terminfo does not know is taken for an xterm, as most
  // terminal programs are.
  TerminalCapabilities capabilities;
  if (!TerminalCapabilities::FromTerminfo(environment.Get("TERM").value_or(""), &capabilities))
    capabilities = TerminalCapabilities::Xterm();
  TerminalCharset charset(LocaleCharset::User(), capabilities.line_drawing_map);
  auto session = std::make_unique<PosixTerminal>(original, true_colour, std::move(charset),
                                                 capabilities, EscapeWait(environment));
  if (!session->Start(why)) return nullptr;
  return session;
}

}  // namespace platform
