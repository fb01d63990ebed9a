/*
 * Shows the review menu and runs the chosen dialogue again until the user proceeds or cancels. The
 * outer loop draws the menu and the inner one reads keys. A dialogue clears the same window, so
 * its return sets redraw to bring the menu back. New values go into the shared InstallerState, and
 * an end from a drive dialogue is passed straight up.
 */
#include "install/confirm_settings.h"

#include <cstdint>  // for uint8_t

#include "console/console_conventions.h"
#include "install/choice_key.h"
#include "install/drive_dialogues.h"
#include "install/end_installer.h"
#include "install/install_screen.h"
#include "install/printer_port_dialogue.h"
#include "platform/console.h"

namespace dorvak {
namespace {

void DrawMenu(Pc& pc) {
  SetDialogueArea(pc);
  SetPlainColours(pc, kWhite);
  pc.console.ClearWindow();
  WriteAt(pc, 10, 4, "Select one:");
  SetPlainColours(pc, kLightGreen);
  WriteAt(pc, 12, 6, "1 = Above settings OK - proceed with installation");
  WriteAt(pc, 12, 7, "2 = Modify choice of source disk");
  WriteAt(pc, 12, 8, "3 = Modify choice of destination disk");
  WriteAt(pc, 12, 9, "4 = Modify choice of printer port");
  WriteAt(pc, 12, 10, "5 = Cancel installation");
  SetPlainColours(pc, kWhite);
  WriteAt(pc, 12, 12, "Pick a number : ");
}

}  // namespace

platform::MaybeEnd ConfirmSettings(Pc& pc, InstallerState& state) {
  for (;;) {
    DrawMenu(pc);
    RefusedKeyBeep refused;
    bool redraw = false;
    while (!redraw) {
      switch (ReadChoiceKey(pc)) {
        case '1':
          return std::nullopt;
        case '2':
          // The other drive's letter is passed as the one to refuse: with destination C, a new
          // source of C is not accepted.
          if (auto end = ChooseSourceDrive(pc, state, state.DestinationDrive)) return end;
          redraw = true;
          break;
        case '3':
          if (auto end = ChooseDestinationDrive(pc, state, state.SourceDrive)) return end;
          redraw = true;
          break;
        case '4':
          ChoosePrinterPort(pc, state);
          redraw = true;
          break;
        case '5':
          return EndInstaller(pc);
        default:
          // redraw stays false here, so the menu remains and the next key is read.
          refused.Refused(pc);
      }
    }
  }
}

}  // namespace dorvak
