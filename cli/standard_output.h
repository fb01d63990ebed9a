// Text that must reach standard output whole (--help, --version, the
// estimates, a table, a report to "-"): a full disk or a closed pipe is an
// error exit, never a success.
#pragma once

#include <cstdio>       // for FILE
#include <string>       // for string
#include <string_view>  // for string_view

namespace dorvak::cli {

// Whether all the bytes went, and with flush whether they left the buffer.
bool WriteWhole(std::FILE* stream, std::string_view bytes, bool flush);

// The exit code of a run whose standard output failed, said at once after
// the failed write (it reads errno): one line on err, except when the reader
// has gone (a closed pipe, as `| head` closes it), which ends the run
// quietly, as the standard tools end.
int StandardOutputFailed(const std::string& program, std::FILE* err);

// The exit code: done, or output failed, said as above.
int WriteStandardOutput(const std::string& program, const std::string& text);

}  // namespace dorvak::cli
