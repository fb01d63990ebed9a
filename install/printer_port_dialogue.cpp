/*
 * Lets the user pick the printer port by digit, stores its name in InstallerState and shows it in
 * the header. The table kPorts supplies both the menu lines and the stored name, so its order
 * decides what each digit means. There is no cancel key: the loop ends with a valid digit.
 */
#include "install/printer_port_dialogue.h"

#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <string>       // for string
#include <string_view>  // for string_view

#include "console/console_conventions.h"
#include "install/choice_key.h"
#include "install/install_screen.h"
#include "install/install_title.h"
#include "platform/console.h"

namespace dorvak {
namespace {

// In the order of their digits, "1" to "7".
constexpr std::array<std::string_view, 7> kPorts = {"LPT1", "LPT2", "LPT3", "COM1",
                                                    "COM2", "COM3", "COM4"};

}  // namespace

void ChoosePrinterPort(Pc& pc, InstallerState& state) {
  SetDialogueArea(pc);
  SetPlainColours(pc, kWhite);
  pc.console.ClearWindow();
  WriteAt(pc, 10, 2, "Printer port");
  SetPlainColours(pc, kLightMagenta);
  WriteAt(pc, 10, 4, "Select the port assigned to your PostScript printer:");
  for (std::size_t i = 0; i < kPorts.size(); ++i) {
    const int digit = static_cast<int>(i) + 1;
    // Digit 1 lands on row 5 and digit 7 on row 11, above the prompt on row 13.
    WriteAt(pc, 12, 4 + digit, std::to_string(digit) + " = " + std::string(kPorts[i]));
  }
  SetPlainColours(pc, kWhite);
  WriteAt(pc, 12, 13, "Pick a number: ");

  RefusedKeyBeep refused;
  for (;;) {
    const std::uint8_t key = ReadChoiceKey(pc);
    if (key >= '1' && key <= '7') {
      // The range test keeps the index within 0 to 6: key 4 gives index 3, COM1.
      state.PrinterPort = std::string(kPorts[key - '1']);
      break;
    }
    refused.Refused(pc);
  }
  ShowPrinterPort(pc, state.PrinterPort);
}

}  // namespace dorvak
