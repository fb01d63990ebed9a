// DV927: the assessment program, in the user's terminal. Without arguments
// (or with one data file to start on) it is the full-screen program; the exit
// code is 0 on a normal end, the DOS error code after a run-time error. With
// options it prints reports or the estimates without a terminal (cli/).
#include <csignal>     // for signal, SIGPIPE
#include <cstdio>      // for fprintf, stdout, stderr
#include <filesystem>  // for current_path
#include <string>      // for string
#include <vector>      // for vector

#include "cli/batch_aggregate.h"
#include "cli/batch_graph.h"
#include "cli/batch_print.h"
#include "cli/command_line.h"
#include "cli/data_file_argument.h"
#include "cli/exit_codes.h"
#include "cli/standard_output.h"
#include "cli/terminal_width.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "platform/pictures/graphics_device.h"
#include "platform/host/host_clock.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"
#include "platform/characters/visible_text.h"
#include "startup/startup.h"

namespace {

std::string WorkingDirectory() {
  std::error_code error;
  const auto working = std::filesystem::current_path(error);
  return error ? std::string("/") : working.string();
}

int RunCommandLine(const dorvak::cli::CommandLine& line, platform::Environment& environment) {
  using dorvak::cli::Action;
  switch (line.action) {
    case Action::kHelp:
      return dorvak::cli::WriteStandardOutput("dv927", dorvak::cli::Dv927Usage());
    case Action::kVersion:
      return dorvak::cli::WriteStandardOutput("dv927", dorvak::cli::VersionText("dv927"));
    case Action::kUsageError:
      std::fprintf(stderr, "%s\n", platform::VisibleControls(line.error).c_str());
      return dorvak::cli::kExitUsage;
    case Action::kPrint:
    case Action::kEstimates:
    case Action::kGraph:
    case Action::kAggregate:
    case Action::kInteractive:
      break;
  }
  // A reader that goes away shows as a failed write, and so as exit code 4.
  std::signal(SIGPIPE, SIG_IGN);
  platform::DosFileSystem files = platform::DosFileSystem::FromEnvironment(environment);
  const dorvak::cli::BatchStreams streams{stdin, stdout, stderr, WorkingDirectory(),
                                          dorvak::cli::TerminalColumns(stdout, environment)};
  if (line.action == Action::kEstimates) return dorvak::cli::BatchEstimates(line, files, streams);
  if (line.action == Action::kGraph) return dorvak::cli::BatchGraph(line, files, streams);
  platform::HostClock clock;
  if (line.action == Action::kAggregate)
    return dorvak::cli::BatchAggregate(line, environment, files, clock, streams);
  return dorvak::cli::BatchPrint(line, environment, files, clock, streams);
}

}  // namespace

int main(int argc, char** argv) {
  platform::ProcessEnvironment environment;
  const auto line =
      dorvak::cli::ParseDv927Arguments(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action != dorvak::cli::Action::kInteractive) return RunCommandLine(line, environment);

  std::string why;
  auto session = platform::TerminalSession::Open(environment, &why);
  if (!session) {
    std::fprintf(stderr, "dv927: %s; run it in a terminal window.\n", why.c_str());
    return 1;
  }
  platform::DosFileSystem files = platform::DosFileSystem::FromEnvironment(environment);
  const std::string first_name =
      line.data_files.empty()
          ? std::string()
          : dorvak::cli::DataFileDosName(files, line.data_files.front(), WorkingDirectory());
  auto graphics = platform::MakeTerminalGraphics(*session, environment);
  platform::Console console;
  session->Attach(console);
  platform::Pc pc{console,     session->keyboard(), session->speaker(), session->clock(),
                  environment, files,               *graphics};
  const platform::ProgramEnd end = dorvak::MainLoop(pc, first_name);
  session->Finish(console, end);
  return end.exit_code;
}
