// DV927: the assessment program, in the user's terminal. Without arguments
// it is the full-screen program; the exit code is 0 on a normal end, the DOS
// error code after a run-time error. With arguments it prints a report or
// the estimates without a terminal (cli/).
#include <cstdio>  // for fprintf, stdout, stderr
#include <string>  // for string
#include <vector>  // for vector

#include "cli/batch_print.h"
#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/graphics_device.h"
#include "platform/host_clock.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "platform/terminal.h"
#include "platform/visible_text.h"
#include "shell/startup.h"

namespace {

int RunCommandLine(const dorvak::cli::CommandLine& line, platform::Environment& environment) {
  using dorvak::cli::Action;
  switch (line.action) {
    case Action::kHelp:
      std::fputs(dorvak::cli::Dv927Usage().c_str(), stdout);
      return dorvak::cli::kExitDone;
    case Action::kVersion:
      std::fputs(dorvak::cli::VersionText("dv927").c_str(), stdout);
      return dorvak::cli::kExitDone;
    case Action::kUsageError:
      std::fprintf(stderr, "%s\n", platform::VisibleControls(line.error).c_str());
      return dorvak::cli::kExitUsage;
    case Action::kPrint:
    case Action::kEstimates:
    case Action::kInteractive:
      break;
  }
  platform::DosFileSystem files = platform::DosFileSystem::FromEnvironment(environment);
  if (line.action == Action::kEstimates)
    return dorvak::cli::BatchEstimates(line, files, stdout, stderr);
  platform::HostClock clock;
  return dorvak::cli::BatchPrint(line, environment, files, clock, stdout, stderr);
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
  auto graphics = platform::MakeTerminalGraphics(*session, environment);
  platform::Console console;
  session->Attach(console);
  platform::Pc pc{console,     session->keyboard(), session->speaker(), session->clock(),
                  environment, files,               *graphics};
  const platform::ProgramEnd end = dorvak::MainLoop(pc);
  session->Finish(console, end);
  return end.exit_code;
}
