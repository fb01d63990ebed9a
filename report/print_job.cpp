/*
 * Carries a report from opening the channel to closing it, and returns an outcome that says at
 * which step it stopped. The overload that takes a clock only wraps the two report pages in a
 * function; the other one does the channel work for any pages.
 */
#include "report/print_job.h"

#include "report/graph_page.h"
#include "report/summary_page.h"

namespace dorvak {

platform::DosError WriteReportPages(LineSink& sink, platform::Clock& clock,
                                    const std::string& file_name, GraphSpec& spec,
                                    const GraphResults& results) {
  // After a failed summary page the graph page is not begun, so the first error is the one
  // returned.
  if (const auto error = WriteSummaryPage(sink, clock, file_name, spec, results);
      error != platform::DosError::kNone)
    return error;
  return WriteGraphPage(sink, spec, results);
}

PrintJobOutcome RunPrintJob(platform::DosFileSystem& files, platform::Clock& clock,
                            const std::string& device_name, const std::string& file_name,
                            GraphSpec& spec, const GraphResults& results,
                            const std::function<bool()>& retry) {
  // Capturing by reference is enough, because the pages are written before the inner call returns.
  return RunPrintJob(
      files, device_name, file_name,
      [&](LineSink& sink) { return WriteReportPages(sink, clock, file_name, spec, results); },
      retry);
}

PrintJobOutcome RunPrintJob(platform::DosFileSystem& files, const std::string& device_name,
                            const std::string& job_title, const PageWriterFunction& write_pages,
                            const std::function<bool()>& retry) {
  using Stop = PrintJobOutcome::Stop;
  // A report file takes the old one's place only once it is whole, so a
  // print that fails midway leaves the previous report as it was.
  auto opened = files.CreateReplacing(device_name);
  if (!opened) return {Stop::kOpen, opened.error(), {}};
  platform::DosFile& channel = *opened;
  channel.SetJobTitle(job_title);
  // Only this line is ever retried. On a refusal the error code is dropped: kFirstLine itself
  // tells the caller what happened.
  while (channel.WriteLine(kReportFirstLine) != platform::DosError::kNone)
    if (!retry()) return {Stop::kFirstLine, platform::DosError::kNone, channel.Whereabouts()};
  DosFileSink sink(channel);
  if (const auto error = write_pages(sink); error != platform::DosError::kNone)
    return {Stop::kWrite, error, {}};
  // Asked while the channel is still open; the answer chooses the form of place below.
  const bool device = channel.IsDevice();
  // A failed close counts as a failed write, since the report is not complete until then.
  if (const auto error = channel.Close(); error != platform::DosError::kNone)
    return {Stop::kWrite, error, {}};
  if (device) return {Stop::kDone, platform::DosError::kNone, channel.Whereabouts()};
  const auto host_path = files.HostPath(device_name);
  return {Stop::kDone, platform::DosError::kNone,
          host_path ? files.ShownHostPath(*host_path) : device_name};
}

}  // namespace dorvak
