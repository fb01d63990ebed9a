/*
 * Draws the title screen with empty settings fields, then waits for the choice to go on or end.
 * The Show functions later write into those fields through FillField, so labels, rows and field
 * widths must agree between the two. FillField changes the console's window and colours, which its
 * callers have to set again before they write elsewhere.
 */
#include "install/install_title.h"

#include <string>  // for string

#include "console/console_conventions.h"
#include "install/choice_key.h"
#include "install/end_installer.h"
#include "install/install_screen.h"
#include "platform/console.h"

namespace dorvak {
namespace {

// Each label ends just before this column: "Source disk " starts at 29 and has 12 characters, 29 +
// 12 = 41. A label with another text needs another start.
constexpr int kFieldColumn = 41;
constexpr int kSourceRow = 4;
constexpr int kDestinationRow = 6;
constexpr int kPortRow = 8;

// Code page 437 line drawing.
constexpr std::uint8_t kDoubleHorizontal = 205;
constexpr std::uint8_t kCornerDownLeft = 191;
constexpr std::uint8_t kVertical = 179;
constexpr std::uint8_t kCornerUpLeft = 217;

void DoubleLine(Pc& pc, int row) {
  pc.console.GotoXY(1, row);
  for (int column = 1; column <= platform::kScreenColumns; ++column)
    pc.console.WriteChar(kDoubleHorizontal);
}

// The blanks follow the label directly and carry the reverse colours, so the empty field shows as
// a coloured bar.
void HeaderLabel(Pc& pc, int x, int y, std::string_view label, int field_width) {
  SetPlainColours(pc, kWhite);
  WriteAt(pc, x, y, label);
  SetReverseColours(pc, kLightGreen);
  pc.console.Write(std::string(static_cast<std::size_t>(field_width), ' '));
}

// Selects the header window first because a dialogue may have left a smaller one active, in which
// the row would count from a lower line.
void FillField(Pc& pc, int row, std::string_view text) {
  SetHeaderWindow(pc);
  SetReverseColours(pc, kLightGreen);
  WriteAt(pc, kFieldColumn, row, text);
}

// Four characters, such as " C: ", as wide as the blank field, so a new letter covers the old one
// completely.
std::string DriveField(char letter) { return std::string(" ") + letter + ": "; }

}  // namespace

platform::MaybeEnd ShowInstallTitle(Pc& pc) {
  // With the full screen as window, the coordinates below are screen coordinates.
  pc.console.SetWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  pc.console.ClearWindow();
  SetPlainColours(pc, kLightGreen);
  DoubleLine(pc, 2);
  DoubleLine(pc, 10);
  SetPlainColours(pc, kWhite);
  WriteAt(pc, 27, 1, "DORVAK 92.7 -- Installation");

  HeaderLabel(pc, 29, kSourceRow, "Source disk ", 4);
  HeaderLabel(pc, 24, kDestinationRow, "Destination disk ", 4);
  HeaderLabel(pc, 28, kPortRow, "Printer port ", 6);

  SetPlainColours(pc, kYellow);
  // The three characters in column 48 form a bracket from the source row to the destination row.
  pc.console.GotoXY(48, 4);
  pc.console.WriteChar(kCornerDownLeft);
  pc.console.GotoXY(48, 5);
  pc.console.WriteChar(kVertical);
  pc.console.Write("  must be different");
  pc.console.GotoXY(48, 6);
  pc.console.WriteChar(kCornerUpLeft);

  SetPlainColours(pc, kLightGreen);
  WriteAt(pc, 10, 15, "This installation asks you to provide values for the above");
  WriteAt(pc, 10, 16, "three parameters; then it installs DORVAK on this computer.");
  SetPlainColours(pc, kWhite);
  WriteAt(pc, 10, 18, "Select one:");
  SetPlainColours(pc, kLightGreen);
  WriteAt(pc, 10, 20, "1 = Proceed with installation");
  WriteAt(pc, 10, 21, "2 = Abort installation");
  SetPlainColours(pc, kWhite);
  WriteAt(pc, 10, 23, "Pick a number: ");

  RefusedKeyBeep refused;
  for (;;) {
    const std::uint8_t key = ReadChoiceKey(pc);
    if (key == '1') return std::nullopt;
    if (key == '2') return EndInstaller(pc);
    refused.Refused(pc);
  }
}

void ShowSourceDrive(Pc& pc, char letter) { FillField(pc, kSourceRow, DriveField(letter)); }

void ShowDestinationDrive(Pc& pc, char letter) {
  FillField(pc, kDestinationRow, DriveField(letter));
}

void ShowPrinterPort(Pc& pc, std::string_view port) {
  // Port names have four characters, so with the two blanks the text fills the field of six.
  FillField(pc, kPortRow, " " + std::string(port) + " ");
}

}  // namespace dorvak
