// A tmux server of the test's own, on a socket in the test's folder, driven
// through the tmux command: its one session is named "dv". Where a real
// terminal program sits between dv927 and the test (tmux passes no pixel
// picture, and marks a paste only for a program that asked for it).
#pragma once

#include <chrono>      // for milliseconds, seconds
#include <filesystem>  // for path
#include <string>      // for string

namespace testing_support {

// The text as one word for sh, in single quotes.
std::string Quoted(const std::string& text);

class Tmux {
 public:
  explicit Tmux(const std::filesystem::path& folder);
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Runs tmux on this server with the arguments (words for sh) and gives
  // back what it wrote, standard error included.
  std::string Run(const std::string& arguments) const;
  // The text of the session's pane, a line a row.
  std::string Pane() const;
  // The pane's cursor, as "x,y".
  std::string Cursor() const;
  // Whether the pane shows the text before the timeout.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Keys as tmux send-keys names them ("Enter", "C-g", a word of letters).
  void Keys(const std::string& keys) const;
  // The text pasted as a terminal pastes it, marked where the program
  // asked for bracketed paste.
  void Paste(const std::string& text) const;

 private:
  std::string socket_;
};

}  // namespace testing_support
