// How wide the terminal is that a batch form writes its text to, so that a
// table can fit a window narrower than itself; a file or a pipe has no
// width and gets the full table.
#pragma once

#include <cstdio>    // for FILE
#include <optional>  // for optional

#include "platform/host/environment.h"

namespace dorvak::cli {

// The columns of the terminal stream is, from the terminal itself, else
// from COLUMNS, else 80; nothing when stream is not a terminal.
std::optional<int> TerminalColumns(std::FILE* stream, const platform::Environment& environment);

}  // namespace dorvak::cli
