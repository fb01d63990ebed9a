// What is kept when the program is told to end (SIGHUP, SIGTERM) or its
// terminal goes away while a form holds unsaved edits. The part that holds
// them arms a rescue for as long as it does; the terminal session, on such
// an end, runs it from its main loop (never from the signal handler), prints
// the lines it gives once the terminal is given back, and then ends the
// program as the signal would have.
#pragma once

#include <functional>  // for function
#include <string>      // for string
#include <vector>      // for vector

namespace platform {

// Keeps what needs keeping; gives the lines that say where (none when
// nothing needed keeping).
using Rescue = std::function<std::vector<std::string>()>;

// Armed while it lives; one at a time (a newer one replaces the older).
class HangUpRescue {
 public:
  explicit HangUpRescue(Rescue rescue);
  ~HangUpRescue();
  HangUpRescue(const HangUpRescue&) = delete;
  HangUpRescue& operator=(const HangUpRescue&) = delete;
};

// Whether a rescue is armed; safe to ask from a signal handler.
bool RescueArmed();
// Runs the armed rescue once and disarms it; no lines when none is armed.
std::vector<std::string> RunRescue();

}  // namespace platform
