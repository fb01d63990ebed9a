/*
 * Takes finished bytes, or PostScript to be converted first, to a host path and turns each failure
 * into a message and an exit code. WriteReportTo checks the folder, converts if asked and hands
 * the result to WriteOutputFile, which picks the way of writing by what stands at the path.
 */
#include "cli/report_file.h"

#include <cerrno>        // for errno
#include <cstring>       // for strerror
#include <filesystem>    // for status, exists, is_regular_file
#include <system_error>  // for error_code

#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/output_folder.h"
#include "cli/pdf_output.h"
#include "platform/dos/dos_files.h"
#include "platform/program_end.h"
#include "platform/characters/upper_case.h"

namespace dorvak::cli {

bool EndsWithPdf(const std::string& path) {
  // Without this the subtraction below would wrap and substr would throw.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& ch : end) ch = UpperCase(ch);
  return end == ".PDF";
}

int WriteOutputFile(const std::string& bytes, const std::string& path, std::FILE* err) {
  std::error_code ignored;
  const auto status = std::filesystem::status(path, ignored);
  // A status that cannot be read counts as not existing, so such a path is also tried as a
  // replaced file and that attempt reports the error.
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
    auto replacing = platform::DosFileSystem::CreateReplacingHostFile(path);
    // A failed creation leaves its error here, so Close is reached only for a file that was both
    // created and written.
    platform::DosError error = replacing ? replacing->Write(bytes) : replacing.error();
    if (error == platform::DosError::kNone) error = replacing->Close();
    if (error != platform::DosError::kNone)
      return Say(err, kExitOutputFailed,
                 "dv927: " + path + ": " + platform::RuntimeErrorLine(Code(error)));
    return kExitDone;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Say(err, kExitOutputFailed, "dv927: " + path + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose may change errno, so the write's own error is kept for the message. fclose stands first
  // in the condition to run even after a short write; it can also fail by itself, when buffered
  // bytes are flushed.
  const int saved_errno = errno;
  if (std::fclose(file) != 0 || !written)
    return Say(err, kExitOutputFailed,
               "dv927: " + path + ": " + std::strerror(written ? errno : saved_errno));
  return kExitDone;
}

int WriteReportTo(const std::string& postscript, const std::string& path, bool pdf,
                  const std::string& search_path, std::FILE* err) {
  // Checked before the conversion, so an unusable folder costs no Ghostscript run.
  if (const auto fault = OutputFolderFault(path)) return Say(err, kExitOutputFailed, *fault);
  if (!pdf) return WriteOutputFile(postscript, path, err);
  // Nothing is written unless Ghostscript gave a whole PDF.
  const MadePdf made = MakePdf(postscript, search_path);
  if (!made.failure.empty())
    return Say(err, kExitOutputFailed, "dv927: " + path + ": " + made.failure);
  return WriteOutputFile(made.bytes, path, err);
}

}  // namespace dorvak::cli
