/*
 * Makes the DORVAK folder in the root of the chosen drive and shows the outcome on screen; the
 * caller gets no result back.
 */
#include "install/install_directory.h"

#include <string>  // for string

#include "console/console_conventions.h"
#include "install/install_screen.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"

namespace dorvak {

void CreateInstallDirectory(Pc& pc, char destination) {
  SetDialogueArea(pc);
  SetPlainColours(pc, kYellow);
  pc.console.ClearWindow();
  // Counted from the window's top at screen row 11, so the text lands on screen row 13.
  pc.console.GotoXY(1, 3);
  // Destination 'C' gives C:\DORVAK.
  const std::string directory = std::string(1, destination) + ":\\DORVAK";
  if (pc.files.MakeDirectory(directory) == platform::DosError::kNone)
    pc.console.WriteLine("Creating " + directory + " directory");
  else
    pc.console.WriteLine(directory + " directory already exists");
}

}  // namespace dorvak
