#include "cli/batch_print.h"
#include "cli/report_file.h"

#include <cerrno>        // for errno
#include <cstring>       // for strerror
#include <filesystem>    // for equivalent, is_directory, create_directories
#include <set>           // for set
#include <string>        // for string
#include <system_error>  // for error_code
#include <variant>       // for get_if

#include "cli/data_file_argument.h"
#include "cli/data_file_list.h"
#include "cli/error_line.h"
#include "cli/estimates_output.h"
#include "cli/exit_codes.h"
#include "cli/prepared_report.h"
#include "cli/standard_output.h"
#include "model/graph_input.h"
#include "platform/program_end.h"
#include "platform/characters/upper_case.h"
#include "report/line_sink.h"
#include "report/print_job.h"

namespace dorvak::cli {
namespace {

constexpr std::size_t kDeviceNameLength = 10;

// The first line, then both pages, as the print job writes them.
platform::DosError WriteReport(LineSink& sink, platform::Clock& clock, PreparedReport& report) {
  if (const auto error = sink.WriteLine(kReportFirstLine); error != platform::DosError::kNone)
    return error;
  return WriteReportPages(sink, clock, report.file_name, report.spec, report.results);
}

bool WriteAll(std::FILE* stream, const std::string& bytes) {
  return WriteWhole(stream, bytes, false);
}

bool WriteAndFlush(std::FILE* stream, const std::string& bytes) {
  return WriteWhole(stream, bytes, true);
}

int StandardOutputFailed(std::FILE* err) { return cli::StandardOutputFailed("dv927", err); }

// Where a report went, after it is sent; --quiet drops it.
void SayWhere(const CommandLine& line, std::FILE* err, const PreparedReport& report,
              const std::string& place) {
  if (!line.quiet) Say(err, kExitDone, "dv927: " + report.file_name + ": the report went to " + place);
}

// The DVPRPORT device, as the print job opens it, one job per report; a
// printer that does not take the first line fails at once, since no one is
// there to answer Retry.
int ToPrinter(const std::string& device, PreparedReport& report, platform::DosFileSystem& files,
              platform::Clock& clock, std::FILE* err, std::string& place) {
  const auto no_retry = [] { return false; };
  PrintJobOutcome job = RunPrintJob(files, clock, device, report.file_name, report.spec,
                                    report.results, no_retry);
  if (job.stop == PrintJobOutcome::Stop::kDone) place = std::move(job.place);
  return SayPrintJobFault(err, device, job);
}

// --output names a folder: several files, a trailing "/", or an existing
// folder.
bool OutputIsFolder(const CommandLine& line) {
  if (!line.output || *line.output == "-") return false;
  if (line.SeveralFiles() || line.output->ends_with('/')) return true;
  std::error_code ignored;
  return std::filesystem::is_directory(*line.output, ignored);
}

// A folder named with a trailing "/" is made when missing, as mkdir -p
// makes it; the exit code.
int MakeOutputFolder(const std::string& folder, std::FILE* err) {
  if (!folder.ends_with('/')) return kExitDone;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return Say(err, kExitOutputFailed,
               "dv927: --output " + folder + ": the folder cannot be made (" + error.message() +
                   "); name a folder you can write to");
  return kExitDone;
}

// The report's path in the folder: the data file's name with .ps or .pdf.
std::string ReportPathInFolder(const std::string& folder, const PreparedReport& report, bool pdf) {
  std::filesystem::path name = std::filesystem::path(report.host_path).filename();
  name.replace_extension(pdf ? ".pdf" : ".ps");
  return (std::filesystem::path(folder) / name).string();
}

// One data file's report to a host path, a folder or standard output.
int ToOutput(const CommandLine& line, const platform::Environment& environment,
             platform::Clock& clock, const BatchStreams& streams, PreparedReport& report,
             std::set<std::string>& written) {
  const bool folder = OutputIsFolder(line);
  const bool pdf = line.pdf || (!folder && EndsWithPdf(*line.output));
  const std::string path = folder ? ReportPathInFolder(*line.output, report, pdf) : *line.output;
  std::FILE* err = streams.err;
  if (path != "-") {
    // The data file is read whole before anything is written, so a report
    // written over it would leave only the report.
    std::error_code ignored;
    if (std::filesystem::equivalent(report.host_path, path, ignored))
      return Say(err, kExitUsage,
                 "dv927: --output " + path + " is the data file itself; give the report another path");
    // Two data files of one name in different folders would share a report.
    if (folder && !written.insert(path).second)
      return Say(err, kExitOutputFailed,
                 "dv927: " + report.file_name + ": its report " + path +
                     " would replace that of an earlier file of the same name; print the two "
                     "in separate runs");
  }

  StringSink sink;
  WriteReport(sink, clock, report);
  if (path == "-") return WriteAndFlush(streams.out, sink.bytes()) ? kExitDone : StandardOutputFailed(err);
  if (const int code = WriteReportTo(sink.bytes(), path, pdf,
                                     environment.Get("PATH").value_or(""), err);
      code != kExitDone)
    return code;
  SayWhere(line, err, report, path);
  return kExitDone;
}

// Each data file of the command line, read and fitted, handed to use; the
// worst exit code. A fault is said on err and the next file comes. use
// gives an exit code; kStop from it ends the run at once.
constexpr int kStop = -1;

template <typename Use>
int ForEachDataFile(const CommandLine& line, platform::DosFileSystem& files,
                    const BatchStreams& streams, Use use) {
  int worst = kExitDone;
  DataFileList names(line, streams.in);
  while (const auto argument = names.Next()) {
    auto prepared = PrepareReport(files, DataFileOf(files, *argument, streams.working_directory));
    if (const auto* fault = std::get_if<BatchFault>(&prepared)) {
      worst = WorseExit(worst, Say(streams.err, fault->exit_code, fault->message));
      continue;
    }
    const int code = use(std::get<PreparedReport>(prepared));
    if (code == kStop) return kExitOutputFailed;
    worst = WorseExit(worst, code);
  }
  if (names.error())
    worst = WorseExit(worst, Say(streams.err, names.error_exit(), *names.error()));
  return worst;
}

}  // namespace

int BatchPrint(const CommandLine& line, const platform::Environment& environment,
               platform::DosFileSystem& files, platform::Clock& clock,
               const BatchStreams& streams) {
  if (line.output) {
    if (const int code = MakeOutputFolder(*line.output, streams.err); code != kExitDone)
      return code;
    std::set<std::string> written;
    return ForEachDataFile(line, files, streams, [&](PreparedReport& report) {
      return ToOutput(line, environment, clock, streams, report, written);
    });
  }
  const std::string device = CutTo(environment.Get("DVPRPORT").value_or(""), kDeviceNameLength);
  // Printer entries that were not understood are said once, not per report.
  if (const std::string& warning = files.PrinterListWarning(); !warning.empty())
    Say(streams.err, kExitDone, "dv927: " + warning);
  if (device.empty())
    return Say(streams.err, kExitOutputFailed,
               "dv927: DVPRPORT names no printer; set it (DVPRPORT=LPT1) or give --output PATH");
  return ForEachDataFile(line, files, streams, [&](PreparedReport& report) {
    std::string place;
    const int code = ToPrinter(device, report, files, clock, streams.err, place);
    if (code == kExitDone) SayWhere(line, streams.err, report, place);
    return code;
  });
}

int BatchEstimates(const CommandLine& line, platform::DosFileSystem& files,
                   const BatchStreams& streams) {
  EstimatesWriter writer(line.format, line.points, line.SeveralFiles(), streams.out_columns);
  // Lines reach a reader as each file is done only where they are meant to.
  const bool flush_each = line.format == EstimatesFormat::kJsonl;
  if (!WriteAll(streams.out, writer.Start())) return StandardOutputFailed(streams.err);
  const int worst = ForEachDataFile(line, files, streams, [&](const PreparedReport& report) {
    const bool written = flush_each ? WriteAndFlush(streams.out, writer.Entry(report))
                                    : WriteAll(streams.out, writer.Entry(report));
    if (!written) {
      StandardOutputFailed(streams.err);
      return kStop;
    }
    return kExitDone;
  });
  if (worst == kExitOutputFailed && std::ferror(streams.out)) return worst;
  if (!WriteAndFlush(streams.out, writer.Finish())) return StandardOutputFailed(streams.err);
  return worst;
}

}  // namespace dorvak::cli
