#include "cli/prepared_report.h"

#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <optional>     // for optional

#include "cli/data_file_refusals.h"
#include "cli/exit_codes.h"
#include "datafile/data_file.h"
#include "datafile/data_file_name.h"
#include "datafile/spec_reader.h"
#include "model/prepare_request.h"

namespace dorvak::cli {
namespace {

BatchFault Fault(int exit_code, const std::string& name, const std::string& text) {
  return BatchFault{exit_code, "dv927: " + name + ": " + text};
}

BatchFault Unreadable(const std::string& name, int dos_error, const std::string& host_path = "") {
  return Fault(kExitUnreadable, name, UnreadableText(dos_error, host_path));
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
                                                       const DataFile& data_file,
                                                       GraphSpec* unscaled) {
  PreparedReport report;
  report.file_name = data_file.dos_name;
  const std::string& name = report.file_name;
  if (IsReservedDeviceName(name)) return Fault(kExitRefused, name, ReservedNameText());

  // A host path is opened by its own bytes, a DOS name by the DOS rules.
  const auto open = [&]() -> platform::IoResult<platform::DosFile> {
    if (!data_file.host_path) return files.OpenRead(name, &report.host_path);
    report.host_path = *data_file.host_path;
    return platform::DosFileSystem::OpenReadHostFile(report.host_path);
  };
  // Opened and resolved once: the checks of the start-up and of the print
  // command both read these bytes.
  auto file = open();
  if (!file) return Unreadable(name, platform::Code(file.error()), report.host_path);
  auto contents = ReadWhole(*file);
  if (!contents) return Unreadable(name, platform::Code(contents.error()));
  if (const auto closed = file->Close(); closed != platform::DosError::kNone)
    return Unreadable(name, platform::Code(closed));
  const auto signed_file = [&] {
    auto again = open();
    return again && dorvak::HasSignature(*again);
  };
  if (*contents ? !dorvak::HasSignature(std::string_view(**contents)) : !signed_file())
    return Fault(kExitRefused, name, NotADataFileText());

  PreparedRequest prepared;
  const auto read_again = [&]() -> std::optional<SpecFault> {
    auto again = open();
    if (!again) {
      SpecFault fault;
      fault.runtime_error = platform::Code(again.error());
      return fault;
    }
    return ReadPreparedSpec(*again, prepared, unscaled);
  };
  if (const auto fault = *contents
                             ? ReadPreparedSpecText(std::move(**contents), prepared, unscaled)
                             : read_again()) {
    return Fault(fault->runtime_error != 0 ? kExitUnreadable : kExitRefused, name,
                 SpecFaultText(*fault));
  }
  report.spec = std::move(prepared.spec);
  report.results = prepared.results;
  report.scale_word = std::move(prepared.scale_word);
  return report;
}

}  // namespace dorvak::cli
