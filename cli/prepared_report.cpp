#include "cli/prepared_report.h"

#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <optional>     // for optional
#include <string_view>  // for string_view

#include "cli/exit_codes.h"
#include "model/lognormal_fit.h"
#include "model/print_command.h"
#include "platform/program_end.h"
#include "shell/data_file.h"
#include "shell/startup.h"

namespace dorvak::cli {
namespace {

// The longest line 1 the start-up check reads.
constexpr std::size_t kSignatureReadLength = 15;

BatchFault Fault(int exit_code, const std::string& name, std::string_view text) {
  // The screen's messages are framed by blanks; a line on stderr is not.
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  text =
      first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
  return BatchFault{exit_code, "dv927: " + name + ": " + std::string(text)};
}

BatchFault Unreadable(const std::string& name, int dos_error) {
  return Fault(kExitUnreadable, name, platform::RuntimeErrorLine(dos_error));
}

// The start-up's check of line 1, which the file menu passes before "P".
bool HasSignature(const std::string& contents) {
  DataFileReader reader(contents.substr(0, kSignatureReadLength));
  return reader.ReadLine(kSignatureReadLength) == kSignature;
}

bool HasSignature(platform::DosFileSystem& files, const std::string& name) {
  auto file = files.OpenRead(name);
  if (!file) return false;
  std::array<std::uint8_t, kSignatureReadLength> buffer{};
  const auto read = file->Read(buffer);
  return read && HasSignature(std::string(buffer.begin(), buffer.begin() + static_cast<long>(*read)));
}

// Data files are small; a larger file is read as the print command reads
// it, block by block and only as far as the lines used.
constexpr std::size_t kWholeFileLimit = 1 << 20;

// The whole file, or nothing when it is larger than the limit.
platform::IoResult<std::optional<std::string>> ReadWhole(platform::DosFile& file) {
  std::string contents;
  std::array<std::uint8_t, 4096> block{};
  while (contents.size() <= kWholeFileLimit) {
    const auto got = file.Read(block);
    if (!got) return got.error();
    contents.append(reinterpret_cast<const char*>(block.data()), *got);
    // A block read fills the buffer unless the file ends first.
    if (*got < block.size()) return std::optional<std::string>(std::move(contents));
  }
  return std::optional<std::string>();
}

}  // namespace

std::variant<PreparedReport, BatchFault> PrepareReport(platform::DosFileSystem& files,
                                                       const std::string& dos_name) {
  PreparedReport report;
  report.file_name = dos_name;
  const std::string& name = report.file_name;
  if (IsReservedDeviceName(name))
    return Fault(kExitRefused, name, "conflicts with a reserved DOS name.");

  // Opened and resolved once: the checks of the start-up and of the print
  // command both read these bytes.
  auto file = files.OpenRead(name, &report.host_path);
  if (!file) return Unreadable(name, platform::Code(file.error()));
  auto contents = ReadWhole(*file);
  if (!contents) return Unreadable(name, platform::Code(contents.error()));
  if (const auto closed = file->Close(); closed != platform::DosError::kNone)
    return Unreadable(name, platform::Code(closed));
  if (*contents ? !HasSignature(**contents) : !HasSignature(files, name))
    return Fault(kExitRefused, name,
                 "This file exists, but is not a valid DORVAK data file; or its version "
                 "number is not compatible with the present release of DORVAK.");

  if (const auto fault =
          *contents ? ReadSpecText(std::move(**contents), report.spec, &report.scale_word)
                    : ReadSpec(files, name, report.spec, &report.scale_word)) {
    if (fault->runtime_error != 0) return Unreadable(name, fault->runtime_error);
    return Fault(kExitRefused, name, fault->refusal);
  }
  report.results = ComputeResults(report.spec);
  if (const auto message = ResultsFault(report.spec, report.results))
    return Fault(kExitRefused, name, *message);
  return report;
}

}  // namespace dorvak::cli
