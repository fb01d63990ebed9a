// The installer's I/O error stop: a file operation without its own handling
// that fails ends the run with its DOS error code.
#pragma once

#include <optional>  // for nullopt

#include "platform/dos_error.h"
#include "platform/program_end.h"

namespace dorvak {

inline platform::MaybeEnd StopOn(platform::DosError error) {
  if (error == platform::DosError::kNone) return std::nullopt;
  return platform::RuntimeErrorEnd(error);
}

}  // namespace dorvak
