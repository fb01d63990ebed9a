/*
 * Asks for the source and destination drives and repeats until the chosen drive passes its check.
 * Each round draws the dialogue, reads a letter, stores and shows it, then runs the check from
 * drive_checks. A passed check returns empty, a DOS error ends the dialogue through StopOn, and a
 * failed check leads to the retry question, whose answer either starts another round or ends the
 * installer.
 */
#include "install/drive_dialogues.h"

#include <cstdint>  // for uint8_t
#include <string>   // for string

#include "console/console_conventions.h"
#include "install/choice_key.h"
#include "install/drive_checks.h"
#include "install/end_installer.h"
#include "install/install_screen.h"
#include "install/install_title.h"
#include "install/io_stop.h"
#include "platform/console.h"
#include "platform/characters/upper_case.h"

namespace dorvak {
namespace {

// Waits for a letter from A to Z other than the refused one; any other key is reported to
// refused_key and the wait goes on. Keys are upper-cased before the comparison but refused is not,
// so it must be given in upper case. A value outside A to Z refuses no letter.
char ReadDriveLetter(Pc& pc, char refused) {
  RefusedKeyBeep refused_key;
  for (;;) {
    const std::uint8_t key = UpperCase(ReadChoiceKey(pc));
    if (key >= 'A' && key <= 'Z' && key != static_cast<std::uint8_t>(refused))
      return static_cast<char>(key);
    refused_key.Refused(pc);
  }
}

// The failed check's lines at screen row 19, then the retry prompt.
platform::MaybeEnd ReportFailedCheck(Pc& pc, const std::string& line, std::string_view option) {
  Beep(pc);
  // Coordinates count from the window set before the check, so its row 10 is screen row 19.
  pc.console.GotoXY(1, 10);
  SetPlainColours(pc, kYellow);
  pc.console.WriteLine(line);
  pc.console.WriteLine();
  return AskRetryOrQuit(pc, option);
}

}  // namespace

platform::MaybeEnd ChooseSourceDrive(Pc& pc, InstallerState& state, char refused) {
  for (;;) {
    SetDialogueArea(pc);
    SetPlainColours(pc, kWhite);
    pc.console.ClearWindow();
    WriteAt(pc, 10, 2, "Source disk");
    SetPlainColours(pc, kYellow);
    WriteAt(pc, 10, 4, "Enter the letter (A, B, C, ...) of the drive containing");
    WriteAt(pc, 10, 5, "the source disk (the disk on which DORVAK was delivered).");
    SetPlainColours(pc, kWhite);
    WriteAt(pc, 10, 7, "Drive letter : ");

    // Stored before the check, so after a failure the state holds the rejected letter until the
    // next round replaces it.
    state.SourceDrive = ReadDriveLetter(pc, refused);
    ShowSourceDrive(pc, state.SourceDrive);

    SetCheckMessageWindow(pc);
    const auto found = SourceFileExists(pc, std::string(1, state.SourceDrive) + ":DV927.EXE");
    // Two different outcomes: no result at all is a DOS error and stops here, while a result of
    // false means a missing file and leads to the retry question.
    if (!found) return StopOn(found.error());
    if (found.value()) return std::nullopt;
    const std::string line =
        std::string("DORVAK files missing on drive ") + state.SourceDrive + ":";
    if (auto end = ReportFailedCheck(pc, line, "Reselect source disk")) return end;
  }
}

platform::MaybeEnd ChooseDestinationDrive(Pc& pc, InstallerState& state, char refused) {
  for (;;) {
    SetDialogueArea(pc);
    SetPlainColours(pc, kWhite);
    pc.console.ClearWindow();
    WriteAt(pc, 10, 2, "Destination disk");
    SetPlainColours(pc, kLightCyan);
    WriteAt(pc, 10, 4, "Enter the letter (A, B, C, ...) of the drive containing");
    WriteAt(pc, 10, 5, "the destination disk (where you want to install DORVAK).");
    WriteAt(pc, 10, 6, "This should be the default (start-up) disk.");
    SetPlainColours(pc, kWhite);
    WriteAt(pc, 10, 8, "Drive letter : ");

    state.DestinationDrive = ReadDriveLetter(pc, refused);
    ShowDestinationDrive(pc, state.DestinationDrive);

    SetCheckMessageWindow(pc);
    const auto writable = CanWriteDrive(pc, state.DestinationDrive);
    if (!writable) return StopOn(writable.error());
    if (writable.value()) return std::nullopt;
    const std::string line = std::string("Disk ") + state.DestinationDrive +
                             ": does not exist (or is write-protected).";
    // An empty end means R was pressed, and the loop redraws the whole dialogue.
    if (auto end = ReportFailedCheck(pc, line, "Re-enter destination disk")) return end;
  }
}

platform::MaybeEnd AskRetryOrQuit(Pc& pc, std::string_view option) {
  pc.console.WriteLine("Do what?");
  pc.console.WriteLine("   R = " + std::string(option));
  pc.console.WriteLine("   Q = quit");
  pc.console.Write("Pick one : ");
  RefusedKeyBeep refused;
  for (;;) {
    const std::uint8_t key = UpperCase(ReadChoiceKey(pc));
    // The end goes back through the callers, which return it at once instead of asking again.
    if (key == 'Q') return EndInstaller(pc);
    if (key == 'R') return std::nullopt;
    refused.Refused(pc);
  }
}

}  // namespace dorvak
