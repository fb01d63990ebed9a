/*
 * Runs a program on a pseudo-terminal and plays the terminal for it: libvterm interprets the
 * output, and tests inspect the resulting screen, cursor, bells and settings. Nothing reads in the
 * background, so a test must call Pump or one of the Wait methods before it looks at the effect of
 * what it sent. Bytes from the master pass through ReadOnce and Feed into the raw output and the
 * emulator, whose callbacks update the flags in Impl and write the answers to queries back. Reap
 * collects the exit status once and keeps it there. Columns and rows count from 1 here and from 0
 * in libvterm.
 */
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>    // for errno
#include <cstdio>    // for snprintf
#include <cstdlib>   // for getenv
#include <stdexcept>  // for runtime_error
#include <thread>    // for sleep_for

#include "platform/characters/cp437.h"  // for EncodeUtf8

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The PC colour number of a terminal colour: ANSI indices 0-15 (red is 1)
// and the VGA palette's 24-bit colours both map back to it.
int PcColour(const VTermColor& colour, std::uint32_t* rgb) {
  // ANSI and PC numbers swap the bits for red and blue, and bit 3 means bright in both: index 9,
  // bright red, becomes 4 | 8 = 12.
  static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  static constexpr std::uint32_t kVga[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // Tested first, because libvterm marks a default colour with a flag on top of its indexed or RGB
  // form, which the tests below would accept.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    return index < 16 ? (kPcOfAnsi[index & 7] | (index & 8)) : -1;
  }
  // The value goes to *rgb even when the palette lacks it, so a caller that gets -1 can still see
  // the colour: 0xAA5500 gives 6, 0xAA5501 gives -1.
  if (VTERM_COLOR_IS_RGB(&colour)) {
    const std::uint32_t value = (std::uint32_t{colour.rgb.red} << 16) |
                                (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
    *rgb = value;
    for (int i = 0; i < 16; ++i)
      if (kVga[i] == value) return i;
  }
  return -1;
}

// Flags, speeds and control characters, in hexadecimal, as `stty -g` does.
std::string SettingsText(const termios& t) {
  char buffer[32];
  std::string text;
  for (const unsigned long value : {static_cast<unsigned long>(t.c_iflag),
                                    static_cast<unsigned long>(t.c_oflag),
                                    static_cast<unsigned long>(t.c_cflag),
                                    static_cast<unsigned long>(t.c_lflag),
                                    static_cast<unsigned long>(cfgetispeed(&t)),
                                    static_cast<unsigned long>(cfgetospeed(&t))}) {
    std::snprintf(buffer, sizeof buffer, "%lx:", value);
    text += buffer;
  }
  for (const cc_t c : t.c_cc) {
    std::snprintf(buffer, sizeof buffer, "%x:", static_cast<unsigned>(c));
    text += buffer;
  }
  return text;
}

}  // namespace

// The state that the public methods share with libvterm's callbacks, which get the Impl as their
// user pointer. libvterm keeps a pointer to the callbacks table, not a copy, so the table lives
// here beside the screen that uses it.
struct PtyTerminal::Impl {
  pid_t pid = -1;
  int master = -1;
  bool input_ended = false;
  bool answers_queries = true;
  // Empty until Reap has collected the child.
  std::optional<int> exit_code;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermScreenCallbacks callbacks{};
  bool cursor_visible = true;
  bool alternate_screen = false;
  std::string start_settings;
  int bells = 0;
  std::string output;

  // The emulator may run the callbacks below before vterm_input_write returns, so an answer to a
  // query can go out from inside this call.
  void Feed(const char* data, std::size_t size) {
    output.append(data, size);
    vterm_input_write(vt, data, size);
  }

  // Reads what is there, waiting at most `timeout_ms`; whether it read
  // anything.
  bool ReadOnce(int timeout_ms) {
    // Sleeping out the timeout keeps the callers' wait loops from spinning after the pty has
    // closed. With a timeout of 0 it returns at once, which ends the draining loops.
    if (input_ended) {
      if (timeout_ms > 0) std::this_thread::sleep_for(milliseconds(timeout_ms));
      return false;
    }
    pollfd fd{master, POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeout_ms);
    if (ready <= 0) return false;
    char buffer[8192];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
      return true;
    }
    // An interrupted or empty read is not the end of the input; the caller tries again until its
    // own deadline.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    input_ended = true;  // EIO: the program and its children closed the pty
    return false;
  }

  // Whether the child is gone, or there was none. WNOHANG asks without waiting, 0 blocks until it
  // ends. The stored code answers later calls, since waitpid can collect a child just once.
  bool Reap(int flags) {
    if (exit_code || pid < 0) return true;
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, flags);
    if (r != pid) return false;
    // A death by signal is reported as shells do it: SIGTERM (15) gives 143.
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  static void Output(const char* bytes, std::size_t length, void* user) {
    // The terminal's answers (to DA and DSR queries) go back to the program.
    auto* self = static_cast<Impl*>(user);
    if (!self->answers_queries) return;
    // A write may take part of the bytes, so the rest is sent in further rounds; an error other
    // than EINTR drops it.
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::write(self->master, bytes + done, length - done);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  // Returning 1 accepts the change, also for properties that are not kept here.
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Impl*>(user)->cursor_visible = value->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) static_cast<Impl*>(user)->alternate_screen = value->boolean;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Impl*>(user)->bells;
    return 1;
  }
};

// Throws when forkpty fails. A failed chdir or execve happens in the child, so it shows later, as
// exit code 126 or 127.
PtyTerminal::PtyTerminal(Options options, PtySetup setup) : impl_(new Impl) {
  // Everything the child needs is built before the fork.
  std::map<std::string, std::string> env;
  const char* path = std::getenv("PATH");
  env["PATH"] = path ? path : "/usr/local/bin:/usr/bin:/bin";
  const char* home = std::getenv("HOME");
  env["HOME"] = home ? home : "/";
  env["TERM"] = "xterm-256color";
  env["LANG"] = setup.utf8 ? "C.UTF-8" : "C";
  // Applied after the defaults, so a test can replace any of them. Other variables of the test's
  // own environment are not passed on.
  for (const auto& [name, value] : options.environment) env[name] = value;
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : env) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (auto& s : options.argv) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string directory = options.working_directory.string();

  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  // A character cell counts as 8 by 16 pixels: 80 columns by 25 rows make 640 by 400.
  size.ws_xpixel = static_cast<unsigned short>(options.columns * 8);
  size.ws_ypixel = static_cast<unsigned short>(options.rows * 16);

  impl_->vt = vterm_new(options.rows, options.columns);
  vterm_set_utf8(impl_->vt, setup.utf8 ? 1 : 0);
  impl_->answers_queries = setup.answers_queries;
  vterm_output_set_callback(impl_->vt, &Impl::Output, impl_);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  impl_->callbacks.settermprop = &Impl::SetTermProp;
  impl_->callbacks.bell = &Impl::Bell;
  vterm_screen_set_callbacks(impl_->screen, &impl_->callbacks, impl_);
  vterm_screen_reset(impl_->screen, 1);
  // Gives the screen a second buffer, so that the text on the primary one survives a program's use
  // of the alternate screen.
  vterm_screen_enable_altscreen(impl_->screen, 1);
  // Goes straight to the emulator before the program starts, which then finds a screen in use. It
  // bypasses Feed, so Output() does not contain it.
  vterm_input_write(impl_->vt, setup.shell_text.data(), setup.shell_text.size());

  // The settings a new pty gets, given explicitly so that they are known.
  termios start{};
  {
    int scratch_master = -1, scratch_slave = -1;
    if (::openpty(&scratch_master, &scratch_slave, nullptr, nullptr, nullptr) == 0) {
      ::tcgetattr(scratch_slave, &start);
      ::close(scratch_master);
      ::close(scratch_slave);
    }
  }

  // forkpty gives the child its own session with the pty as its terminal.
  const pid_t pid = ::forkpty(&impl_->master, nullptr, &start, &size);
  // The destructor does not run for an object whose constructor throws, so the emulator and the
  // Impl are freed here.
  if (pid < 0) {
    vterm_free(impl_->vt);
    delete impl_;
    throw std::runtime_error("forkpty failed");
  }
  if (pid == 0) {
    // _exit, unlike exit, runs none of the exit handlers and flushes none of the stdio buffers the
    // child inherited from the test.
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  impl_->pid = pid;
  ::fcntl(impl_->master, F_SETFD, FD_CLOEXEC);
  // Taken from the values handed to forkpty, not read back from the pty, where the program may
  // already have changed them.
  impl_->start_settings = SettingsText(start);
}

// A program still running gets SIGTERM, and SIGKILL if it has not ended within a second.
PtyTerminal::~PtyTerminal() {
  if (!impl_->Reap(WNOHANG)) {
    ::kill(impl_->pid, SIGTERM);
    // Reading goes on during the wait, or a program that writes while it shuts down could block on
    // a full pty and never finish.
    const auto deadline = Clock::now() + milliseconds(1000);
    while (!impl_->Reap(WNOHANG) && Clock::now() < deadline) impl_->ReadOnce(10);
    if (!impl_->Reap(WNOHANG)) {
      ::kill(impl_->pid, SIGKILL);
      // This wait may block, since SIGKILL cannot be caught or ignored.
      impl_->Reap(0);
    }
  }
  // Closed after the child is collected: closing the master hangs up the terminal, which would
  // send SIGHUP to a program still ending in its own way.
  if (impl_->master >= 0) ::close(impl_->master);
  vterm_free(impl_->vt);
  delete impl_;
}

void PtyTerminal::Send(std::string_view bytes) {
  // One write, as a terminal delivers a paste.
  std::size_t done = 0;
  // The loop covers short writes and interruptions; any other error drops the remaining bytes
  // without a report.
  while (done < bytes.size()) {
    const ssize_t n = ::write(impl_->master, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// Lasts the whole duration even when output comes early, then takes in whatever is ready, which
// can run past the duration while the program keeps writing.
void PtyTerminal::Pump(milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  for (;;) {
    // The cast cuts off fractions, so less than a millisecond left counts as 0 and ends the loop.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    impl_->ReadOnce(static_cast<int>(left));
  }
  while (impl_->ReadOnce(0)) {
  }
}

// The screen is looked at before the clock, so a timeout of 0 tests it as it stands, without
// reading. Rows are joined by newlines, so text that wraps onto the next row does not match as one
// piece.
bool PtyTerminal::WaitForText(std::string_view text, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (ScreenText().find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    impl_->ReadOnce(20);
  }
}

bool PtyTerminal::WaitForRow(int row, std::string_view text, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (Row(row).find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    // The short wait limits how long a silent program can delay the next look at the clock.
    impl_->ReadOnce(20);
  }
}

std::optional<int> PtyTerminal::WaitForExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Keep reading, so that the program never blocks on a full pty.
    while (impl_->ReadOnce(0)) {
    }
    if (impl_->Reap(WNOHANG)) break;
    // The program is left running, so the caller may wait again.
    if (Clock::now() >= deadline) return std::nullopt;
    impl_->ReadOnce(10);
  }
  // The program's last output can still be in the pty when it is collected; without this the
  // screen and Output() could lack it.
  while (impl_->ReadOnce(0)) {
  }
  return impl_->exit_code;
}

ScreenCell PtyTerminal::Cell(int column, int row) const {
  VTermScreenCell cell{};
  // VTermPos takes the row first and counts from 0, so column 3 of row 1 is {0, 2}.
  vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, column - 1}, &cell);
  ScreenCell out;
  // A cell can hold a base character with combining marks. The list ends at the first 0, so a cell
  // never written gives empty text.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
    out.text += platform::EncodeUtf8(cell.chars[i]);
  out.fg = PcColour(cell.fg, &out.fg_rgb);
  out.bg = PcColour(cell.bg, &out.bg_rgb);
  out.blink = cell.attrs.blink != 0;
  return out;
}

// Empty cells count as spaces, which keeps later text in its column, and spaces at the end are
// cut. A row with just a coloured bar of blanks therefore gives an empty string.
std::string PtyTerminal::Row(int row) const {
  int rows = 0, columns = 0;
  vterm_get_size(impl_->vt, &rows, &columns);
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    const ScreenCell cell = Cell(column, row);
    text += cell.text.empty() ? " " : cell.text;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Blank rows stay as empty lines, so the n-th line of the text is row n.
std::string PtyTerminal::ScreenText() const {
  int rows = 0, columns = 0;
  vterm_get_size(impl_->vt, &rows, &columns);
  std::string text;
  for (int row = 1; row <= rows; ++row) {
    if (row > 1) text += '\n';
    text += Row(row);
  }
  return text;
}

// The added 1 turns libvterm's position into the numbering that Cell and Row take.
int PtyTerminal::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

int PtyTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

bool PtyTerminal::CursorVisible() const { return impl_->cursor_visible; }
int PtyTerminal::Bells() const { return impl_->bells; }

// The emulator changes size before the program hears of it, so that the redraw meets a screen of
// the new size.
void PtyTerminal::Resize(int columns, int rows) {
  vterm_set_size(impl_->vt, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(impl_->master, TIOCSWINSZ, &size);  // the program gets SIGWINCH
}

void PtyTerminal::Signal(int signal_number) {
  // Once the child is collected, the system may give its pid to another process, which must not
  // get the signal.
  if (!impl_->exit_code) ::kill(impl_->pid, signal_number);
}

void PtyTerminal::SignalForeground(int signal_number) {
  // The master side reads the foreground group of the terminal on Linux.
  const pid_t group = ::tcgetpgrp(impl_->master);
  // A negative pid addresses the whole process group, so children of the program in that group get
  // the signal too, as with Ctrl+C at a terminal.
  if (group > 0) ::kill(-group, signal_number);
}

bool PtyTerminal::LineMode() const {
  // The master side reads the pty's settings on Linux.
  termios settings{};
  if (::tcgetattr(impl_->master, &settings) != 0) return false;
  // All three flags must be on: a program that restored line input and echo but not the signal
  // keys gives false.
  return (settings.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
}

// Has the same form as StartSettings(), so a test can compare the two strings; empty when the
// settings cannot be read.
std::string PtyTerminal::Settings() const {
  termios settings{};
  if (::tcgetattr(impl_->master, &settings) != 0) return "";
  return SettingsText(settings);
}

const std::string& PtyTerminal::StartSettings() const { return impl_->start_settings; }
bool PtyTerminal::AlternateScreen() const { return impl_->alternate_screen; }

// The raw bytes, escape sequences included, in the order they were read.
const std::string& PtyTerminal::Output() const { return impl_->output; }
std::size_t PtyTerminal::BytesReceived() const { return impl_->output.size(); }

int PtyTerminal::Pid() const { return impl_->pid; }

}  // namespace testing_support
