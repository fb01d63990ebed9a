// How a run of the program ends. Routines that end the program do not call
// exit themselves: they return a ProgramEnd, and the top of the program (the
// one place that owns the terminal) gives the terminal back and exits with
// its code. A run-time error end also reports "Runtime error N: text".
// Closing lines are for the user to read once the terminal is given back
// (where a report went, where unsaved edits were kept): they are printed on
// the shell's screen after the error line, so nothing the user must read is
// drawn on a screen that is about to go away.
#pragma once

#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "platform/dos_error.h"

namespace platform {

struct ProgramEnd {
  int exit_code = 0;
  bool runtime_error = false;  // the I/O error stop; exit_code is the DOS code
  std::vector<std::string> closing_lines;  // printed after the terminal is given back
  friend bool operator==(const ProgramEnd&, const ProgramEnd&) = default;
};

inline ProgramEnd NormalEnd() { return ProgramEnd{0, false, {}}; }
inline ProgramEnd RuntimeErrorEnd(int dos_error) { return ProgramEnd{dos_error, true, {}}; }
// The run-time error stop of a failed DOS operation.
inline ProgramEnd RuntimeErrorEnd(DosError error) { return RuntimeErrorEnd(Code(error)); }

// A step that may end the program: empty means carry on.
using MaybeEnd = std::optional<ProgramEnd>;

// The one line the run-time error stop writes, for example
// "Runtime error 106: invalid numeric format".
std::string RuntimeErrorLine(int dos_error);

}  // namespace platform
