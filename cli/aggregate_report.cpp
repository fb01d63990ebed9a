/*
 * Sends the report of a total to a path, to standard output or to the printer. PrintTotalReport
 * chooses by whether an output was given, and both ways get their pages from WritePages, which
 * writes to whatever sink it is handed. Once the report has reached a path or the printer,
 * SayWhere tells the user where it went.
 */
#include "cli/aggregate_report.h"
#include "cli/report_file.h"

#include <filesystem>    // for equivalent
#include <system_error>  // for error_code

#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/standard_output.h"
#include "model/graph_input.h"  // for CutTo
#include "platform/program_end.h"
#include "platform/characters/upper_case.h"
#include "report/graph_page.h"
#include "report/print_job.h"
#include "report/summary_page.h"

namespace dorvak::cli {
namespace {

// The longest device name taken from DVPRPORT; further characters are cut off.
constexpr std::size_t kDeviceNameLength = 10;

// The pages after the first line: the summary and the graph of the total,
// then the files.
platform::DosError WritePages(LineSink& sink, platform::Clock& clock, TotalReport& report) {
  // The pages come in a fixed order, and the first error ends the writing, so a failed sink gets
  // no further pages.
  GraphSpec& spec = report.shown.Spec;
  const GraphResults& results = report.shown.Results;
  if (const auto error = WriteSummaryPage(sink, clock, report.name, spec, results);
      error != platform::DosError::kNone)
    return error;
  if (const auto error = WriteGraphPage(sink, spec, results); error != platform::DosError::kNone)
    return error;
  return WriteFilesPages(sink, clock, spec.Title, UpperCase(spec.Xlabel), report.files);
}

void SayWhere(const CommandLine& line, std::FILE* err, const TotalReport& report,
              const std::string& place) {
  // Quiet silences this line only; faults are said elsewhere and still appear.
  if (!line.quiet) Say(err, kExitDone, "dv927: " + report.name + ": the report went to " + place);
}

int ToOutput(const CommandLine& line, const platform::Environment& environment,
             platform::Clock& clock, const BatchStreams& streams, TotalReport& report) {
  // Needs line.output to be set, which PrintTotalReport has tested.
  const std::string& path = *line.output;
  std::FILE* err = streams.err;
  if (path != "-") {
    for (const std::string& data_path : report.data_paths) {
      // The error_code form does not throw when the output does not exist yet; it returns false,
      // and a new path is accepted. Files are compared by identity, so a link to a data file is
      // refused too.
      std::error_code ignored;
      if (std::filesystem::equivalent(data_path, path, ignored))
        return Say(err, kExitUsage,
                   "dv927: --output " + path +
                       " is a data file of the total; give the report another path");
    }
  }
  // The whole report is built in memory before the output is touched.
  StringSink sink;
  // Written here because WritePages starts after the first line.
  sink.WriteLine(kReportFirstLine);
  WritePages(sink, clock, report);
  if (path == "-") {
    if (!WriteWhole(streams.out, sink.bytes(), true)) return StandardOutputFailed("dv927", err);
    return kExitDone;
  }
  // A path that ends as a PDF does is enough to get one, even without the option.
  if (const int code = WriteReportTo(sink.bytes(), path, line.pdf || EndsWithPdf(path),
                                     environment.Get("PATH").value_or(""), err);
      code != kExitDone)
    return code;
  SayWhere(line, err, report, path);
  return kExitDone;
}

int ToPrinter(const CommandLine& line, const platform::Environment& environment,
              platform::DosFileSystem& files, platform::Clock& clock, std::FILE* err,
              TotalReport& report) {
  const std::string device = CutTo(environment.Get("DVPRPORT").value_or(""), kDeviceNameLength);
  if (device.empty())
    return Say(err, kExitOutputFailed,
               "dv927: DVPRPORT names no printer; set it (DVPRPORT=LPT1) or give --output PATH");
  // No one is there to answer Retry.
  const auto no_retry = [] { return false; };
  PrintJobOutcome job = RunPrintJob(
      files, device, report.name, [&](LineSink& sink) { return WritePages(sink, clock, report); },
      no_retry);
  // The place is named only for a finished job; the exit code comes from SayPrintJobFault in
  // either case.
  if (job.stop == PrintJobOutcome::Stop::kDone) SayWhere(line, err, report, job.place);
  return SayPrintJobFault(err, device, job);
}

}  // namespace

int PrintTotalReport(const CommandLine& line, const platform::Environment& environment,
                     platform::DosFileSystem& files, platform::Clock& clock,
                     const BatchStreams& streams, TotalReport& report) {
  if (line.output) return ToOutput(line, environment, clock, streams, report);
  return ToPrinter(line, environment, files, clock, streams.err, report);
}

}  // namespace dorvak::cli
