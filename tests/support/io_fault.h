// The environment that loads the fault shim (tests/support/io_fault_shim.c)
// into a built program: one call that fails with an errno for the paths
// that match a pattern.
#pragma once

#include <map>     // for map
#include <string>  // for string

namespace testing_support {

struct IoFault {
  std::string call;          // "close", "write" or "rename"; "slow-write" writes late
  std::string path_pattern;  // fnmatch pattern of the host paths
  int error_number = 0;      // the errno the call fails with
  int nth = 0;               // only the n-th matching file (from 1); 0: every one
  int delay_ms = 0;          // how late a slow write writes; 0: the shim's default
};

// The save's and the installer's temporary files, written beside the file
// they replace.
inline constexpr const char* kTemporaryFiles = "*/.dorvak-*.tmp";

inline std::map<std::string, std::string> FaultEnvironment(const IoFault& fault) {
  std::map<std::string, std::string> environment = {
      {"LD_PRELOAD", IO_FAULT_SHIM_PATH},
      {"DORVAK_FAULT_CALL", fault.call},
      {"DORVAK_FAULT_PATH", fault.path_pattern},
      {"DORVAK_FAULT_ERRNO", std::to_string(fault.error_number)}};
  if (fault.nth > 0) environment["DORVAK_FAULT_NTH"] = std::to_string(fault.nth);
  if (fault.delay_ms > 0) environment["DORVAK_FAULT_DELAY_MS"] = std::to_string(fault.delay_ms);
  return environment;
}

}  // namespace testing_support
