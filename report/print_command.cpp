/*
 * Runs the print command from the data file to the closing message: it reads and prepares the
 * request, finds the device name in the environment, prints, and returns how the program ends. A
 * step that cannot go on hands back a program end, which PrintCommand returns at once; an empty
 * MaybeEnd means carry on. The file is read before the device is looked up, so a bad file is
 * reported ahead of a missing variable.
 */
#include "report/print_command.h"

#include "console/console_conventions.h"
#include "datafile/spec_reader.h"
#include "model/graph_input.h"
#include "model/prepare_request.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "report/print_refusals.h"
#include "report/print_report.h"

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

platform::MaybeEnd ReadSpecFromFile(platform::Pc& pc, const std::string& file_name,
                                    GraphSpec& spec, GraphResults& results) {
  PreparedRequest prepared;
  // A nonzero runtime error takes precedence over the refusal, which is looked at only when that
  // code is 0.
  if (const auto fault = ReadPreparedSpec(pc.files, file_name, prepared)) {
    if (fault->runtime_error != 0) return platform::RuntimeErrorEnd(fault->runtime_error);
    return RefusePrint(pc, PrintRefusal(fault->refusal));
  }
  // The caller's spec and results are replaced only after a successful read; on a fault they keep
  // what they held.
  spec = std::move(prepared.spec);
  results = prepared.results;
  return std::nullopt;
}

platform::MaybeEnd ReadSpecFromFile(platform::Pc& pc, const std::string& file_name,
                                    GraphSpec& spec) {
  GraphResults results;
  return ReadSpecFromFile(pc, file_name, spec, results);
}

platform::ProgramEnd PrintCommand(platform::Pc& pc, const std::string& file_name) {
  pc.console.RestoreStartupColours();
  SetPlainColours(pc, kLightGreen);
  pc.console.ClearWindow();
  pc.console.GotoXY(30, 12);
  pc.console.WriteLine("Preparing output ...");
  pc.console.WriteLine();

  GraphSpec spec;
  GraphResults results;
  if (auto end = ReadSpecFromFile(pc, file_name, spec, results)) return *end;

  // An unset variable and an empty one are treated alike, and a longer name is cut to its first
  // ten characters.
  const std::string device_name =
      CutTo(pc.environment.Get("DVPRPORT").value_or(""), kDeviceNameLength);
  if (device_name.empty()) return EnvironmentFault(pc);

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
