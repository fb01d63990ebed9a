/*
 * Runs the print job and turns its outcome into what the program does next. RunPrintJob gets a
 * callback that puts up the dialogue and waits for R or Q, so the console handling stays here. An
 * empty result lets the program go on; any other carries its end.
 */
#include "report/print_report.h"

#include <cstdint>  // for uint8_t

#include "console/console_conventions.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/characters/upper_case.h"
#include "report/print_job.h"

namespace dorvak {
namespace {

inline constexpr int kYellow = 14;

void ShowPrinterDialogue(platform::Pc& pc) {
  SetPlainColours(pc, kYellow);
  static constexpr std::string_view kLines[] = {
      "The printer does not respond.", "It may be off-line, or turned off.", "  R = Retry",
      "  Q = Quit", "Select one : "};
  // The five texts take rows 18 to 22; the prompt comes last, so the key is awaited at its end.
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
  // Retry or Quit while the printer does not take the first line.
  const auto retry = [&pc] {
    ShowPrinterDialogue(pc);
    Beep(pc);
    // True stands for R; since the key reader returns nothing but R or Q, false means Quit.
    return ReadRetryOrQuit(pc) == 'R';
  };
  PrintJobOutcome job =
      RunPrintJob(pc.files, pc.clock, device_name, file_name, spec, results, retry);
  switch (job.stop) {
    case PrintJobOutcome::Stop::kDone:
      // Set on this path alone: after any other outcome the caller's string is unchanged.
      place = std::move(job.place);
      return std::nullopt;
    case PrintJobOutcome::Stop::kFirstLine: {
      // Takes the dialogue off the screen; giving up here is a normal end, not a run-time error.
      pc.console.ClearWindow();
      platform::ProgramEnd end = platform::NormalEnd();
      end.closing_lines.push_back("Nothing was printed.");
      return end;
    }
    // Both leave the switch for the shared return below, where job.error tells them apart.
    case PrintJobOutcome::Stop::kOpen:
    case PrintJobOutcome::Stop::kWrite:
      break;
  }
  return platform::RuntimeErrorEnd(job.error);
}

}  // namespace dorvak
