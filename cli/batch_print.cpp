#include "cli/batch_print.h"

#include <cerrno>        // for errno
#include <cstring>       // for strerror
#include <filesystem>    // for equivalent
#include <string>        // for string
#include <system_error>  // for error_code
#include <variant>       // for get_if

#include "cli/estimates_output.h"
#include "cli/exit_codes.h"
#include "cli/pdf_output.h"
#include "cli/prepared_report.h"
#include "platform/program_end.h"
#include "platform/visible_text.h"
#include "report/graph_page.h"
#include "report/line_sink.h"
#include "report/print_report.h"
#include "report/summary_page.h"
#include "shell/graph_input.h"
#include "shell/upper_case.h"

namespace dorvak::cli {
namespace {

constexpr std::size_t kDeviceNameLength = 10;

// The report's lines in memory, each with its CR LF.
class StringSink : public LineSink {
 public:
  platform::DosError WriteLine(std::string_view text) override {
    bytes_.append(text);
    bytes_.append("\r\n");
    return platform::DosError::kNone;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The first line, then both pages, as the print job writes them.
platform::DosError WriteReport(LineSink& sink, platform::Clock& clock, PreparedReport& report) {
  if (const auto error = sink.WriteLine(kReportFirstLine); error != platform::DosError::kNone)
    return error;
  if (const auto error =
          WriteSummaryPage(sink, clock, report.file_name, report.spec, report.results);
      error != platform::DosError::kNone)
    return error;
  return WriteGraphPage(sink, report.spec, report.results);
}

// Messages name files and arguments, whose control bytes must not act.
int Say(std::FILE* err, int exit_code, const std::string& line) {
  std::fprintf(err, "%s\n", platform::VisibleControls(line).c_str());
  return exit_code;
}

bool WriteAll(std::FILE* stream, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}

bool EndsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& ch : end) ch = UpperCase(ch);
  return end == ".PDF";
}

// A report file takes the old one's place only once it is whole, as a save
// does; anything else (a device, a pipe) is written as it is.
int ToHostFile(const std::string& bytes, const std::string& path, std::FILE* err) {
  std::error_code ignored;
  const auto status = std::filesystem::status(path, ignored);
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
    auto replacing = platform::DosFileSystem::CreateReplacingHostFile(path);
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
  const int saved_errno = errno;
  if (std::fclose(file) != 0 || !written)
    return Say(err, kExitOutputFailed,
               "dv927: " + path + ": " + std::strerror(written ? errno : saved_errno));
  return kExitDone;
}

// The DVPRPORT device, as the print job opens it; a printer that does not
// take the first line fails at once, since no one is there to answer Retry.
int ToPrinter(PreparedReport& report, const platform::Environment& environment,
              platform::DosFileSystem& files, platform::Clock& clock, std::FILE* err) {
  const std::string device = CutTo(environment.Get("DVPRPORT").value_or(""), kDeviceNameLength);
  if (const std::string& warning = files.PrinterListWarning(); !warning.empty())
    Say(err, kExitDone, "dv927: " + warning);
  if (device.empty())
    return Say(err, kExitOutputFailed,
               "dv927: DVPRPORT names no printer; set it (DVPRPORT=LPT1) or give --output PATH");
  auto channel = files.Create(device);
  if (!channel)
    return Say(
        err, kExitOutputFailed,
        "dv927: printer " + device + ": " + platform::RuntimeErrorLine(Code(channel.error())));
  if (channel->WriteLine(kReportFirstLine) != platform::DosError::kNone)
    return Say(
        err, kExitOutputFailed,
        "dv927: the printer " + device + " does not respond; it may be off-line, or turned off");
  DosFileSink sink(*channel);
  auto error = WriteSummaryPage(sink, clock, report.file_name, report.spec, report.results);
  if (error == platform::DosError::kNone) error = WriteGraphPage(sink, report.spec, report.results);
  if (const auto closed = channel->Close(); error == platform::DosError::kNone) error = closed;
  if (error != platform::DosError::kNone)
    return Say(err, kExitOutputFailed,
               "dv927: printer " + device + ": " + platform::RuntimeErrorLine(Code(error)));
  return kExitDone;
}

}  // namespace

int BatchPrint(const CommandLine& line, const platform::Environment& environment,
               platform::DosFileSystem& files, platform::Clock& clock, std::FILE* out,
               std::FILE* err) {
  auto prepared = PrepareReport(files, line.data_file);
  if (const auto* fault = std::get_if<BatchFault>(&prepared))
    return Say(err, fault->exit_code, fault->message);
  PreparedReport& report = std::get<PreparedReport>(prepared);

  if (!line.output) return ToPrinter(report, environment, files, clock, err);

  const std::string& path = *line.output;
  // The data file is read whole before anything is written, so a report
  // written over it would leave only the report.
  if (const auto data_path = files.HostPath(report.file_name); data_path && path != "-") {
    std::error_code ignored;
    if (std::filesystem::equivalent(*data_path, path, ignored))
      return Say(err, kExitUsage, "dv927: --output " + path + " is the data file itself");
  }

  StringSink sink;
  WriteReport(sink, clock, report);
  if (path == "-") {
    if (!WriteAll(out, sink.bytes()))
      return Say(err, kExitOutputFailed,
                 std::string("dv927: standard output: ") + std::strerror(errno));
    return kExitDone;
  }
  if (EndsWithPdf(path)) {
    if (const auto why = WritePdf(sink.bytes(), path, environment.Get("PATH").value_or("")))
      return Say(err, kExitOutputFailed, "dv927: " + *why);
    return kExitDone;
  }
  return ToHostFile(sink.bytes(), path, err);
}

int BatchEstimates(const CommandLine& line, platform::DosFileSystem& files, std::FILE* out,
                   std::FILE* err) {
  const auto prepared = PrepareReport(files, line.data_file);
  if (const auto* fault = std::get_if<BatchFault>(&prepared))
    return Say(err, fault->exit_code, fault->message);
  const std::string text =
      EstimatesText(std::get<PreparedReport>(prepared), line.format, line.points);
  if (!WriteAll(out, text))
    return Say(err, kExitOutputFailed,
               std::string("dv927: standard output: ") + std::strerror(errno));
  return kExitDone;
}

}  // namespace dorvak::cli
