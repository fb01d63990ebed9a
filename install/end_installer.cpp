#include "install/end_installer.h"

#include "console/console_conventions.h"
#include "install/install_screen.h"
#include "platform/console.h"

namespace dorvak {

platform::ProgramEnd EndInstaller(Pc& pc) {
  SetHeaderWindow(pc);
  pc.console.RestoreStartupColours();
  pc.console.ClearWindow();
  return platform::NormalEnd();
}

platform::ProgramEnd FinishInstallation(Pc& pc) {
  pc.console.WriteLine();
  pc.console.WriteLine();
  pc.console.Write("DORVAK installation is complete.  Press any key ...");
  // One plain key; an extended key's scan code is read as well, so that it
  // does not reach whatever reads the keyboard next.
  ReadWholeKey(pc);
  return EndInstaller(pc);
}

}  // namespace dorvak
