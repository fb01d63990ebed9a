// dvinstall: the installer on the user's terminal. Drive A: is the folder
// holding this program unless DORVAK_DRIVES names A, so a distribution
// folder installs from A: as it stands; an installed dvinstall (bin/) takes
// the installed disk in share/dorvak/ instead.
#include <cstdio>        // for fprintf, fputs
#include <filesystem>    // for read_symlink, exists
#include <string>        // for string
#include <system_error>  // for error_code
#include <vector>        // for vector

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/standard_output.h"

#include "install/run_installer.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "platform/pictures/graphics_device.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"
#include "platform/characters/visible_text.h"

namespace {

std::string SourceDiskFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const auto folder = program.parent_path();
  const auto installed_disk = folder.parent_path() / "share" / "dorvak";
  if (!std::filesystem::exists(folder / "DV927.EXE", error) &&
      std::filesystem::exists(installed_disk / "DV927.EXE", error))
    return installed_disk.string();
  return folder.string();
}

}  // namespace

int main(int argc, char** argv) {
  using dorvak::cli::Action;
  const auto line =
      dorvak::cli::ParseDvinstallArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action == Action::kHelp)
    return dorvak::cli::WriteStandardOutput("dvinstall", dorvak::cli::DvinstallUsage());
  if (line.action == Action::kVersion)
    return dorvak::cli::WriteStandardOutput("dvinstall", dorvak::cli::VersionText("dvinstall"));
  if (line.action == Action::kUsageError) {
    std::fprintf(stderr, "%s\n", platform::VisibleControls(line.error).c_str());
    return dorvak::cli::kExitUsage;
  }

  platform::ProcessEnvironment environment;
  std::string why;
  auto session = platform::TerminalSession::Open(environment, &why);
  if (!session) {
    std::fprintf(stderr, "dvinstall: %s; run it in a terminal window.\n", why.c_str());
    return 1;
  }
  platform::DosFileSystem files =
      platform::DosFileSystem::FromEnvironment(environment, SourceDiskFolder());
  auto graphics = platform::MakeMemoryGraphics();  // the installer draws no graphics
  platform::Console console;
  session->Attach(console);
  platform::Pc pc{console,     session->keyboard(), session->speaker(), session->clock(),
                  environment, files,               *graphics};
  const platform::ProgramEnd end = dorvak::RunInstaller(pc);
  session->Finish(console, end);
  return end.exit_code;
}
