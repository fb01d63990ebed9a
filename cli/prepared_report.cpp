#include "cli/prepared_report.h"

#include <string_view>  // for string_view

#include "cli/exit_codes.h"
#include "datafile/data_file.h"
#include "datafile/data_file_name.h"
#include "datafile/spec_reader.h"
#include "model/prepare_request.h"
#include "platform/program_end.h"
#include "report/print_refusals.h"

namespace dorvak::cli {
namespace {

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

}  // namespace

std::variant<PreparedReport, BatchFault> PrepareReport(platform::DosFileSystem& files,
                                                       const std::string& typed_name) {
  PreparedReport report;
  report.file_name = NormaliseFileName(typed_name, files.CurrentDirectory());
  const std::string& name = report.file_name;
  if (IsReservedDeviceName(name))
    return Fault(kExitRefused, name, "conflicts with a reserved DOS name.");

  {
    auto file = files.OpenRead(name);
    if (!file) return Unreadable(name, platform::Code(file.error()));
    if (!HasSignature(*file))
      return Fault(kExitRefused, name,
                   "This file exists, but is not a valid DORVAK data file; or its version "
                   "number is not compatible with the present release of DORVAK.");
  }

  PreparedRequest prepared;
  if (const auto fault = ReadPreparedSpec(files, name, prepared)) {
    if (fault->runtime_error != 0) return Unreadable(name, fault->runtime_error);
    return Fault(kExitRefused, name, PrintRefusal(fault->refusal));
  }
  report.spec = std::move(prepared.spec);
  report.results = prepared.results;
  report.scale_word = std::move(prepared.scale_word);
  return report;
}

}  // namespace dorvak::cli
