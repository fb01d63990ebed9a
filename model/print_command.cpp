/*
 * Prints one report from an input file: it reads the request, fits the curves, checks that the
 * results can be drawn, looks up the device name and hands all of it to PrintReport. A failing
 * step returns its own end at once, so PrintReport is reached only with finite results, a usable X
 * axis and a device name that is not empty.
 */
#include "model/print_command.h"

#include "model/axis_scaling.h"
#include "model/finite_results.h"
#include "model/lognormal_fit.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "report/print_report.h"
#include "shell/console_conventions.h"
#include "shell/graph_input.h"

namespace dorvak {
namespace {

constexpr std::size_t kDeviceNameLength = 10;
constexpr int kLightGreen = 10;

platform::ProgramEnd EnvironmentFault(platform::Pc& pc) {
  Beep(pc);
  pc.console.GotoXY(1, 15);
  pc.console.WriteLine("Environment fault --");
  pc.console.WriteLine("Missing or corrupt variable DVPRPORT in the DOS environment.");
  pc.console.WriteLine("See the DORVAK installation instructions for corrective action.");
  pc.console.WriteLine();
  return platform::NormalEnd();
}

}  // namespace

std::optional<std::string_view> ResultsFault(const GraphSpec& spec, const GraphResults& results) {
  // The graph page needs a positive, finite X axis; refuse before anything
  // is sent rather than put a broken page on the printer.
  if (!AllFinite(spec, results)) return kResultRangeMessage;
  // Comes second because finite numbers can still leave no axis: a Shift far enough below 0 puts
  // the largest X at or below 0.
  if (!ChooseTicks(spec, results).ok) return kNoAxisMessage;
  return std::nullopt;
}

platform::ProgramEnd PrintCommand(platform::Pc& pc, const std::string& file_name) {
  pc.console.RestoreStartupColours();
  SetPlainColours(pc, kLightGreen);
  pc.console.ClearWindow();
  pc.console.GotoXY(30, 12);
  pc.console.WriteLine("Preparing output ...");
  pc.console.WriteLine();

  GraphSpec spec;
  if (auto end = ReadSpecFromFile(pc, file_name, spec)) return *end;
  const GraphResults results = ComputeResults(spec);
  if (const auto message = ResultsFault(spec, results)) return RefusePrint(pc, *message);

  // An unset variable becomes an empty text, so unset and empty meet the same fault below; a
  // longer name keeps its first 10 characters.
  const std::string device_name =
      CutTo(pc.environment.Get("DVPRPORT").value_or(""), kDeviceNameLength);
  if (device_name.empty()) return EnvironmentFault(pc);

  // Handed to PrintReport to be filled in, then named in the closing line.
  std::string place;
  if (auto end = PrintReport(pc, device_name, file_name, spec, results, place)) return *end;
  pc.console.ClearWindow();
  // Read once the terminal is given back: the screen itself is cleared.
  platform::ProgramEnd end = platform::NormalEnd();
  end.closing_lines.push_back("The report went to " + place + ".");
  if (const std::string& warning = pc.files.PrinterListWarning(); !warning.empty())
    end.closing_lines.push_back(warning);
  return end;
}

}  // namespace dorvak
