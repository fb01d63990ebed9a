#include "cli/prepared_report.h"

#include <array>        // for array
#include <cstdint>      // for uint8_t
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
bool HasSignature(platform::DosFile& file) {
  std::array<std::uint8_t, kSignatureReadLength> buffer{};
  const auto read = file.Read(buffer);
  if (!read) return false;
  DataFileReader reader(std::string(buffer.begin(), buffer.begin() + static_cast<long>(*read)));
  return reader.ReadLine(kSignatureReadLength) == kSignature;
}

}  // namespace

std::variant<PreparedReport, BatchFault> PrepareReport(platform::DosFileSystem& files,
                                                       const std::string& dos_name) {
  PreparedReport report;
  report.file_name = dos_name;
  const std::string& name = report.file_name;
  if (IsReservedDeviceName(name))
    return Fault(kExitRefused, name, "conflicts with a reserved DOS name.");

  {
    auto file = files.OpenRead(name);
    if (!file) return Unreadable(name, platform::Code(file.error()));
    if (auto host_path = files.HostPath(name)) report.host_path = std::move(*host_path);
    if (!HasSignature(*file))
      return Fault(kExitRefused, name,
                   "This file exists, but is not a valid DORVAK data file; or its version "
                   "number is not compatible with the present release of DORVAK.");
  }

  if (const auto fault = ReadSpec(files, name, report.spec, &report.scale_word)) {
    if (fault->runtime_error != 0) return Unreadable(name, fault->runtime_error);
    return Fault(kExitRefused, name, fault->refusal);
  }
  report.results = ComputeResults(report.spec);
  if (const auto message = ResultsFault(report.spec, report.results))
    return Fault(kExitRefused, name, *message);
  return report;
}

}  // namespace dorvak::cli
