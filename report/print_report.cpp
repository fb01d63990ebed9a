#include "report/print_report.h"

#include <cstdint>  // for uint8_t

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "report/graph_page.h"
#include "report/line_sink.h"
#include "report/summary_page.h"
#include "shell/console_conventions.h"
#include "shell/upper_case.h"

namespace dorvak {
namespace {

inline constexpr int kYellow = 14;

void ShowPrinterDialogue(platform::Pc& pc) {
  SetPlainColours(pc, kYellow);
  static constexpr std::string_view kLines[] = {
      "The printer does not respond.", "It may be off-line, or turned off.", "  R = Retry",
      "  Q = Quit", "Select one : "};
  int row = 18;
  for (const auto line : kLines) {
    pc.console.GotoXY(20, row++);
    pc.console.Write(line);
  }
}

// R or Q, upper case; every other key beeps and is waited past.
char ReadRetryOrQuit(platform::Pc& pc) {
  for (;;) {
    const std::uint8_t key = UpperCase(ReadWholeKey(pc));
    if (key == 'R' || key == 'Q') return static_cast<char>(key);
    Beep(pc);
  }
}

// The first line goes through, or the user quits (the end is returned).
platform::MaybeEnd WriteFirstLine(platform::Pc& pc, platform::DosFile& channel) {
  while (channel.WriteLine(kReportFirstLine) != platform::DosError::kNone) {
    ShowPrinterDialogue(pc);
    Beep(pc);
    if (ReadRetryOrQuit(pc) == 'Q') {
      pc.console.ClearWindow();
      platform::ProgramEnd end = platform::NormalEnd();
      end.closing_lines.push_back("Nothing was printed.");
      return end;
    }
  }
  return std::nullopt;
}

platform::ProgramEnd StopOn(platform::DosError error) {
  return platform::RuntimeErrorEnd(error);
}

}  // namespace

platform::MaybeEnd PrintReport(platform::Pc& pc, const std::string& device_name,
                               const std::string& file_name, GraphSpec& spec,
                               const GraphResults& results) {
  std::string place;
  return PrintReport(pc, device_name, file_name, spec, results, place);
}

platform::MaybeEnd PrintReport(platform::Pc& pc, const std::string& device_name,
                               const std::string& file_name, GraphSpec& spec,
                               const GraphResults& results, std::string& place) {
  // A report file takes the old one's place only once it is whole, so a
  // print that fails midway leaves the previous report as it was.
  auto opened = pc.files.CreateReplacing(device_name);
  if (!opened) return StopOn(opened.error());
  platform::DosFile& channel = *opened;
  channel.SetJobTitle(file_name);
  if (auto end = WriteFirstLine(pc, channel)) return end;
  DosFileSink sink(channel);
  if (const auto error = WriteSummaryPage(sink, pc.clock, file_name, spec, results);
      error != platform::DosError::kNone)
    return StopOn(error);
  if (const auto error = WriteGraphPage(sink, spec, results); error != platform::DosError::kNone)
    return StopOn(error);
  const bool device = channel.IsDevice();
  if (const auto error = channel.Close(); error != platform::DosError::kNone) return StopOn(error);
  if (device) {
    place = channel.Whereabouts();
  } else {
    const auto host_path = pc.files.HostPath(device_name);
    place = host_path ? pc.files.ShownHostPath(*host_path) : device_name;
  }
  return std::nullopt;
}

}  // namespace dorvak
