/*
 * Runs the installation as a fixed chain of steps over one InstallerState, which the dialogues
 * take first and the file steps read afterwards. A step that returns an end stops the chain, and
 * that end becomes the result.
 */
#include "install/run_installer.h"

#include "install/batch_file.h"
#include "install/confirm_settings.h"
#include "install/copy_files.h"
#include "install/drive_dialogues.h"
#include "install/end_installer.h"
#include "install/install_directory.h"
#include "install/install_title.h"
#include "install/installer_state.h"
#include "install/printer_port_dialogue.h"

namespace dorvak {

platform::ProgramEnd RunInstaller(Pc& pc) {
  InstallerState state;
  if (auto end = ShowInstallTitle(pc)) return *end;
  // Each drive dialogue is handed the other drive as well; here that is still the value
  // InstallerState starts with.
  if (auto end = ChooseSourceDrive(pc, state, state.DestinationDrive)) return *end;
  if (auto end = ChooseDestinationDrive(pc, state, state.SourceDrive)) return *end;
  ChoosePrinterPort(pc, state);
  if (auto end = ConfirmSettings(pc, state)) return *end;

  CreateInstallDirectory(pc, state.DestinationDrive);
  if (auto end = WriteBatchFile(pc, state.DestinationDrive, state.PrinterPort)) return *end;
  if (auto end = CopyDistributionFiles(pc, state.SourceDrive, state.DestinationDrive))
    return *end;
  if (auto end = WriteLauncher(pc, state.DestinationDrive, state.PrinterPort)) return *end;
  return FinishInstallation(pc);
}

}  // namespace dorvak
