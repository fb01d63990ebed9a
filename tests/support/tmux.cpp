/*
 * Drives tmux through sh command lines: Run starts one with popen and returns what it printed, and
 * the other methods build on it. The constructor only stores the socket path, so session dv has to
 * be started through Run first.
 */
#include "tests/support/tmux.h"

#include <cstdio>  // for popen, fread, pclose
#include <thread>  // for sleep_for

namespace testing_support {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one and
  // reopens: it's becomes 'it'\''s'.
  for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

Tmux::Tmux(const std::filesystem::path& folder) : socket_((folder / "tmux.sock").string()) {}

Tmux::~Tmux() { Run("kill-server"); }

std::string Tmux::Run(const std::string& arguments) const {
  // /dev/null as configuration keeps the user's own tmux settings out.
  const std::string command =
      "LANG=C.UTF-8 tmux -u -f /dev/null -S " + Quoted(socket_) + " " + arguments + " 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string Tmux::Pane() const { return Run("capture-pane -p -t dv"); }

std::string Tmux::Cursor() const {
  return Run("display-message -p -t dv '#{cursor_x},#{cursor_y}'");
}

bool Tmux::WaitFor(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (Pane().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void Tmux::Keys(const std::string& keys) const { Run("send-keys -t dv " + keys); }

void Tmux::Paste(const std::string& text) const {
  // The -- keeps text that starts with a dash from being read as options.
  Run("set-buffer -- " + Quoted(text));
  Run("paste-buffer -p -t dv");
}

}  // namespace testing_support
