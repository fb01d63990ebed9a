/*
 * Writes text to a stdio stream and turns a short write or a failed flush into an exit code, with
 * errno carrying the reason between the two steps.
 */
#include "cli/standard_output.h"

#include <cerrno>   // for errno, EPIPE
#include <cstring>  // for strerror

#include "cli/exit_codes.h"

namespace dorvak::cli {

bool WriteWhole(std::FILE* stream, std::string_view bytes, bool flush) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return false;
  // Without flush, true may mean only that the bytes are buffered.
  return !flush || std::fflush(stream) == 0;
}

int StandardOutputFailed(const std::string& program, std::FILE* err) {
  // Copied first, since fprintf may change errno.
  const int error_number = errno;
  if (error_number != EPIPE)
    std::fprintf(err, "%s: standard output: %s\n", program.c_str(), std::strerror(error_number));
  return kExitOutputFailed;
}

int WriteStandardOutput(const std::string& program, const std::string& text) {
  if (!WriteWhole(stdout, text, true)) return StandardOutputFailed(program, stderr);
  return kExitDone;
}

}  // namespace dorvak::cli
