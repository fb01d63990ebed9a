// The exit codes of dv927's batch forms, so that a script can tell a good
// report from a failed one.
#pragma once

namespace dorvak::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;       // the data file is refused (its text on stderr)
inline constexpr int kExitUsage = 2;         // wrong arguments
inline constexpr int kExitUnreadable = 3;    // the data file cannot be read
inline constexpr int kExitOutputFailed = 4;  // the printer or the output failed

// A run over many files ends with the worst that happened to any of them:
// an output that failed (nothing more could reach the user), then wrong
// arguments (a report that would replace its own data file), then a file
// that cannot be read, then a refused file.
constexpr int Severity(int exit_code) {
  switch (exit_code) {
    case kExitOutputFailed:
      return 4;
    case kExitUsage:
      return 3;
    case kExitUnreadable:
      return 2;
    case kExitRefused:
      return 1;
    default:
      return 0;
  }
}

constexpr int WorseExit(int a, int b) { return Severity(b) > Severity(a) ? b : a; }

}  // namespace dorvak::cli
