/*
 * Paints the header and controls rows in reverse colours, then narrows the window to the rows
 * between them. Text placed afterwards counts from that window, so its row 1 is screen row 3.
 */
#include "editor/editing_frame.h"

#include <string>       // for string
#include <string_view>  // for string_view

#include "console/console_conventions.h"
#include "platform/console.h"

namespace dorvak {

namespace {
constexpr char kFullBlock = '\xDB';
}  // namespace

void DrawEditingFrame(platform::Pc& pc, const std::string& file_name) {
  platform::Console& console = pc.console;
  // Widened first, since a window left at rows 3 to 23 would keep rows 1 and 24 out of reach.
  console.SetWindow(1, 1, platform::kScreenColumns, kControlsRow);
  console.ClearWindow();

  SetReverseColours(pc, 11);
  console.GotoXY(1, 1);
  console.Write("  Editing file :  ");
  console.Write(std::string(2, kFullBlock));
  console.Write("   ");
  console.Write(file_name);
  console.ClearToEndOfLine();

  // Block, the four arrows, the RETURN symbol, then the other keys.
  console.GotoXY(1, kControlsRow);
  console.Write(" Controls : ");
  console.Write(std::string(1, kFullBlock));
  // Up, down, left and right arrows in the PC character set.
  for (char arrow : std::string_view("\x18\x19\x1B\x1A")) {
    console.Write(std::string(1, ' ') + arrow);
  }
  console.Write(" \x11\xD9");
  console.Write(" PgUp  PgDn  ");
  console.Write("TAB  BackSpace  ESC  CTRL-Y  DEL");
  console.ClearToEndOfLine();

  SetPlainColours(pc, 10);
  console.SetWindow(1, kWorkingWindowTop, platform::kScreenColumns, kWorkingWindowBottom);
  console.GotoXY(1, 1);
}

}  // namespace dorvak
