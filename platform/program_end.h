// How a run of the program ends. Routines that end the program do not call
// exit themselves: they return a ProgramEnd, and the top of the program (the
// one place that owns the terminal) gives the terminal back and exits with
// its code. A run-time error end also reports "Runtime error N: text".
#pragma once

#include <optional>  // for optional
#include <string>    // for string

#include "platform/dos_error.h"

namespace platform {

struct ProgramEnd {
  int exit_code = 0;
  bool runtime_error = false;  // the I/O error stop; exit_code is the DOS code
  friend bool operator==(const ProgramEnd&, const ProgramEnd&) = default;
};

inline ProgramEnd NormalEnd() { return ProgramEnd{0, false}; }
inline ProgramEnd RuntimeErrorEnd(int dos_error) { return ProgramEnd{dos_error, true}; }
// The run-time error stop of a failed DOS operation.
inline ProgramEnd RuntimeErrorEnd(DosError error) { return RuntimeErrorEnd(Code(error)); }

// A step that may end the program: empty means carry on.
using MaybeEnd = std::optional<ProgramEnd>;

// The one line the run-time error stop writes, for example
// "Runtime error 106: invalid numeric format".
std::string RuntimeErrorLine(int dos_error);

}  // namespace platform
