/*
 * Writes the two starters of the installed program, a DOS batch file and a host shell launcher,
 * for the chosen drive and port. Both take the same letter and port, and StopOn turns a file error
 * into the end handed back to the caller.
 */
#include "install/batch_file.h"

#include "install/io_stop.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/shell_launcher.h"

namespace dorvak {
namespace {

constexpr std::string_view kPortVariable = "DVPRPORT";
constexpr std::string_view kLauncherName = "dorvak";

}  // namespace

// For drive C the third line is C:\DORVAK\DV927.EXE. The last line clears the variable again once
// the program has ended.
std::array<std::string, 4> BatchFileLines(char destination, std::string_view port) {
  return {"echo off", "SET DVPRPORT=" + std::string(port),
          std::string(1, destination) + ":\\DORVAK\\DV927.EXE", "SET DVPRPORT="};
}

platform::MaybeEnd WriteBatchFile(Pc& pc, char destination, std::string_view port) {
  const std::string drive(1, destination);
  pc.console.WriteLine("Making batch file " + drive + ":\\DORVAK.BAT");

  // The old batch file stays whole until the new one is complete.
  auto batch = pc.files.CreateReplacing(drive + ":\\DORVAK.BAT");
  if (!batch) return StopOn(batch.error());
  for (const std::string& line : BatchFileLines(destination, port))
    if (auto end = StopOn(batch->WriteLine(line))) return end;
  // Reached only when all four lines were written; an earlier failure returns before the new file
  // is closed.
  return StopOn(batch->Close());
}

platform::MaybeEnd WriteLauncher(Pc& pc, char destination, std::string_view port) {
  const std::string drive(1, destination);
  return StopOn(platform::WriteShellLauncher(pc.files, drive + ":\\", kLauncherName,
                                             drive + ":\\DORVAK\\DV927.EXE", kPortVariable,
                                             port));
}

}  // namespace dorvak
