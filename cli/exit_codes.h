// The exit codes of dv927's batch forms, so that a script can tell a good
// report from a failed one.
#pragma once

namespace dorvak::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;       // the data file is refused (its text on stderr)
inline constexpr int kExitUsage = 2;         // wrong arguments
inline constexpr int kExitUnreadable = 3;    // the data file cannot be read
inline constexpr int kExitOutputFailed = 4;  // the printer or the output failed

}  // namespace dorvak::cli
