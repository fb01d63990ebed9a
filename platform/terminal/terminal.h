// The user's terminal, held in raw mode (on its alternate screen where it
// has one) for as long as a TerminalSession lives, and given back sane
// (original termios, cursor visible, default colours, the shell's screen) on
// every way out: destruction, the run-time error stop, and every signal whose
// default action ends the program (SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, the
// signals of a crash and the others). SIGTSTP gives it back for the time of
// the stop; SIGCONT takes it again and draws the whole screen.
#pragma once

#include <chrono>       // for milliseconds
#include <functional>   // for function
#include <memory>       // for unique_ptr
#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace platform {

class Environment;
class TerminalCharset;

class TerminalSession {
 public:
  // Fails (nullptr, with the reason in *why) when standard input or output is
  // not a terminal.
  static std::unique_ptr<TerminalSession> Open(const Environment& environment, std::string* why);
  virtual ~TerminalSession() = default;

  // The console the session shows by itself before every wait: for a key,
  // a delay or the bell. Set once, before the program's first screen.
  virtual void Attach(const Console& console) = 0;

  // The console's cells as the terminal shows them: writes only what changed
  // since the last call. Called before every wait for a key.
  virtual void Present(const Console& console) = 0;
  // Forgets what the terminal shows, so that the next Present draws it all
  // (after a picture covered the text, or a resize).
  virtual void Invalidate() = 0;

  virtual Keyboard& keyboard() = 0;
  virtual Speaker& speaker() = 0;  // the terminal bell
  virtual Clock& clock() = 0;      // host clock; Delay presents first

  // While held, the waits for a key, a delay or the bell do not present the
  // console: a picture covers the text screen (the graphics mode). Once
  // released, the console shows again from its next change on: until the
  // caller draws, the screen the mode left stays blank, as after a mode set.
  virtual void HoldConsole(bool held) = 0;

  // Raw output, for the graphics adapter.
  virtual void WriteRaw(std::string_view bytes) = 0;
  // Sends a request and collects the terminal's reply until `complete` says
  // it is whole or the timeout passes. Replies never reach the keyboard;
  // keys typed meanwhile stay queued for it.
  virtual std::string Query(std::string_view request,
                            const std::function<bool(std::string_view)>& complete,
                            std::chrono::milliseconds timeout) = 0;
  // Sends a request now and returns at once: the reply is gathered while
  // keys are read, until it is whole or the timeout passes. A later Query
  // with the same request takes that reply instead of asking again, and
  // waits only for what is left of this timeout.
  virtual void AskEarly(std::string_view request, std::function<bool(std::string_view)> complete,
                        std::chrono::milliseconds timeout) {
    (void)request, (void)complete, (void)timeout;
  }
  // Terminal size in cells and, where the terminal tells, in pixels (0 when
  // unknown).
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
  // Whether the terminal shows 24-bit colour (COLORTERM truecolor or 24bit).
  virtual bool TrueColour() const = 0;

  // Called instead of drawing the text screen again after a resize or a
  // stop, while a picture covers it (the graphics side draws the picture
  // again for the window); an empty hook ends that. Below 80 x 24 the
  // session asks for a larger window first, as it does for the console.
  virtual void SetRedrawHook(std::function<void()> hook) { (void)hook; }
  // The character set the terminal shows (from the locale): UTF-8 unless
  // the terminal is set up otherwise.
  virtual const TerminalCharset& Charset() const;

  // Ends the session: gives the terminal back (the shell's screen again, or
  // on a terminal without an alternate screen the console's last state left
  // visible), then, for a run-time error end, writes
  // the "Runtime error" line, then the end's closing lines. Called once, by
  // the top of the program.
  virtual void Finish(const Console& console, const struct ProgramEnd& end) = 0;
};

}  // namespace platform
