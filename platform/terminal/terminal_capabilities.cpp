#include "platform/terminal/terminal_capabilities.h"

#include <unistd.h>  // for STDOUT_FILENO

#include <string>  // for string

#include "platform/host/shared_library.h"

// ncurses' terminfo reader (libtinfo), opened at run time: only the
// full-screen program reads terminfo, so no batch run pays for loading it.
// term.h defines many short macros, so it comes last and only here.
#include <term.h>

namespace platform {
namespace {

struct TerminfoCalls {
  decltype(&::setupterm) Setupterm = nullptr;
  decltype(&::tigetstr) Tigetstr = nullptr;
  decltype(&::tigetflag) Tigetflag = nullptr;
  decltype(&::tiparm) Tiparm = nullptr;
  decltype(&::del_curterm) DelCurterm = nullptr;
  TERMINAL** current = nullptr;  // cur_term
};

struct LoadedTerminfo {
  SharedLibrary library{"libtinfo.so.6", "libtinfo.so.5", "libncursesw.so.6", "libncurses.so.6"};
  TerminfoCalls calls;
  bool complete = false;

  LoadedTerminfo() {
    complete = library.loaded() && library.Bind(calls.Setupterm, "setupterm") &&
               library.Bind(calls.Tigetstr, "tigetstr") &&
               library.Bind(calls.Tigetflag, "tigetflag") && library.Bind(calls.Tiparm, "tiparm") &&
               library.Bind(calls.DelCurterm, "del_curterm") &&
               library.Bind(calls.current, "cur_term");
  }
};

// Loaded once, on first use; nothing when the library or a call is missing,
// and the terminal is then one terminfo does not know.
const TerminfoCalls* Terminfo() {
  static const LoadedTerminfo loaded;
  return loaded.complete ? &loaded.calls : nullptr;
}

// A string capability, or "" where the entry lacks it.
std::string StringCapability(const char* name) {
  const char* value = Terminfo()->Tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

// A parameterised capability with its one parameter turned into "%d", so the
// display can put in any count without the terminfo machinery.
std::string CountCapability(const char* name) {
  const std::string raw = StringCapability(name);
  if (raw.empty()) return "";
  // Two distinct counts tell where the parameter lands.
  const char* with_7 = Terminfo()->Tiparm(raw.c_str(), 7);
  const std::string seven = with_7 ? with_7 : "";
  const char* with_9 = Terminfo()->Tiparm(raw.c_str(), 9);
  const std::string nine = with_9 ? with_9 : "";
  if (seven.size() != nine.size()) return "";
  std::string out;
  bool found = false;
  for (std::size_t i = 0; i < seven.size(); ++i) {
    if (seven[i] == nine[i]) {
      out += seven[i];
    } else if (!found && seven[i] == '7' && nine[i] == '9') {
      out += "%d";
      found = true;
    } else {
      return "";
    }
  }
  return found ? out : "";
}

}  // namespace

TerminalCapabilities TerminalCapabilities::Xterm() {
  TerminalCapabilities c;
  c.enter_alternate_screen = "\x1b[?1049h";
  c.leave_alternate_screen = "\x1b[?1049l";
  c.enter_line_drawing = "\x1b(0";
  c.leave_line_drawing = "\x1b(B";
  c.line_drawing_map = "``aaffggjjkkllmmnnqqttuuvvwwxxyyzz{{||}}~~";
  c.insert_cell = "\x1b[@";
  c.delete_cell = "\x1b[P";
  c.erase_cells = "\x1b[%dX";
  c.erase_to_row_end = "\x1b[K";
  c.cursor_save = "\x1b" "7";
  c.cursor_restore = "\x1b" "8";
  c.erase_keeps_background = true;
  c.enable_bracketed_paste = "\x1b[?2004h";
  c.disable_bracketed_paste = "\x1b[?2004l";
  return c;
}

bool TerminalCapabilities::FromTerminfo(std::string_view term, TerminalCapabilities* out) {
  if (term.empty()) return false;
  const TerminfoCalls* terminfo = Terminfo();
  if (!terminfo) return false;
  const std::string name(term);
  int error = 0;
  // Reads the entry only; the terminal itself is not touched.
  if (terminfo->Setupterm(name.c_str(), STDOUT_FILENO, &error) != 0) return false;
  TerminalCapabilities c;
  c.enter_alternate_screen = StringCapability("smcup");
  c.leave_alternate_screen = StringCapability("rmcup");
  c.enter_line_drawing = StringCapability("smacs");
  c.leave_line_drawing = StringCapability("rmacs");
  c.line_drawing_map = StringCapability("acsc");
  if (c.enter_line_drawing.empty() || c.leave_line_drawing.empty()) c.line_drawing_map.clear();
  c.insert_cell = StringCapability("ich1");
  if (c.insert_cell.empty()) {
    const std::string n = CountCapability("ich");
    if (const auto at = n.find("%d"); at != std::string::npos)
      c.insert_cell = n.substr(0, at) + "1" + n.substr(at + 2);
  }
  c.delete_cell = StringCapability("dch1");
  if (c.delete_cell.empty()) {
    const std::string n = CountCapability("dch");
    if (const auto at = n.find("%d"); at != std::string::npos)
      c.delete_cell = n.substr(0, at) + "1" + n.substr(at + 2);
  }
  c.erase_cells = CountCapability("ech");
  c.erase_to_row_end = StringCapability("el");
  c.cursor_save = StringCapability("sc");
  c.cursor_restore = StringCapability("rc");
  c.erase_keeps_background = terminfo->Tigetflag(const_cast<char*>("bce")) > 0;
  c.enable_bracketed_paste = StringCapability("BE");
  c.disable_bracketed_paste = StringCapability("BD");
  // Older entries of xterm's kin (screen, which tmux names its panes by
  // default) lack BE and BD although the terminal has the mode: a terminal
  // that takes xterm's private modes for its alternate screen takes this one,
  // and one that does not know it ignores it.
  if (c.enable_bracketed_paste.empty() || c.disable_bracketed_paste.empty()) {
    const bool xterm_modes = c.enter_alternate_screen.starts_with("\x1b[?1049h");
    c.enable_bracketed_paste = xterm_modes ? "\x1b[?2004h" : "";
    c.disable_bracketed_paste = xterm_modes ? "\x1b[?2004l" : "";
  }
  // Padding marks ("$<5>") belong to slow terminals of old; a control with
  // them is left unused rather than sent with the marks in it.
  for (std::string* s : {&c.insert_cell, &c.delete_cell, &c.erase_cells,
                         &c.erase_to_row_end, &c.cursor_save, &c.cursor_restore})
    if (s->find("$<") != std::string::npos) s->clear();
  if (c.cursor_save.empty() || c.cursor_restore.empty()) {
    c.cursor_save.clear();
    c.cursor_restore.clear();
  }
  terminfo->DelCurterm(*terminfo->current);
  *out = std::move(c);
  return true;
}

}  // namespace platform
