/*
 * Shows the exit menu and waits until a key chooses between more editing and the end of the
 * program. The input is read but not changed here. Saving and printing are handed on, and their
 * program end is passed back to the caller.
 */
#include "editor/exit_menu.h"

#include <cstdint>      // for uint8_t
#include <string>       // for string
#include <string_view>  // for string_view

#include "console/console_conventions.h"
#include "datafile/data_file.h"
#include "editor/editing_frame.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/characters/upper_case.h"
#include "report/print_command.h"

namespace dorvak {

namespace {

// The whole screen but the last row, cleared: how every way out leaves it.
void ClearForExit(platform::Pc& pc) {
  // ClearWindow works within the current window, so the working window of rows 3 to 23 is first
  // widened to rows 1 to 24, which takes in the header and controls rows.
  pc.console.SetWindow(1, 1, platform::kScreenColumns, kControlsRow);
  pc.console.ClearWindow();
}

}  // namespace

platform::MaybeEnd ExitMenu(platform::Pc& pc, const std::string& file_name,
                            const GraphInput& input) {
  platform::Console& console = pc.console;
  SetPlainColours(pc, 10);
  console.ClearWindow();
  WriteAt(console, 20, 5, "Do what with this file ?");
  WriteAt(console, 24, 8, "E = Return to editing");
  WriteAt(console, 24, 10, "P = Print the graph (and save the file)");
  WriteAt(console, 24, 12, "X = Exit and save the file (no assessment)");
  WriteAt(console, 24, 14, "Q = Quit without saving");
  WriteAt(console, 24, 16, "\x18");
  WriteAt(console, 20, 17, "Select one : ");

  // Declared outside the loop so that its state lasts from one refused key to the next.
  RefusedKeyBeep refused;
  for (;;) {
    const std::uint8_t key = UpperCase(ReadWholeKey(pc));
    switch (key) {
      case 'P':
        SetPlainColours(pc, 10);
        ClearForExit(pc);
        // The save must come first: PrintCommand receives the file name but not the input. A
        // failed save ends the program without printing.
        if (platform::MaybeEnd end = SaveDataFile(pc, file_name, input)) return end;
        return PrintCommand(pc, file_name);
      case 'X':
        SetPlainColours(pc, 10);
        if (platform::MaybeEnd end = SaveDataFile(pc, file_name, input)) return end;
        ClearForExit(pc);
        return platform::NormalEnd();
      case 'Q':
        SetPlainColours(pc, 10);
        ClearForExit(pc);
        return platform::NormalEnd();
      case 'E':
        // The empty result makes EditFile start again at the labelling form, with the edits still
        // in its input.
        return std::nullopt;
      default:
        break;
    }
    // A key outside 32 to 126, such as ESC (27), is shown as character 0x13 instead of its own
    // code.
    const char shown = key >= 32 && key <= 126 ? static_cast<char>(key) : '\x13';
    ShowError(pc, std::string("Bad key \"") + shown + "\"", refused);
  }
}

}  // namespace dorvak
