/*
 * Draws the two alternative states of curve 2 on the numeric form. Each routine also wipes what
 * the other one draws, so they can follow each other in either order, and both leave reverse
 * colours set.
 */
#include "editor/curve2_display.h"

#include <string>  // for string

#include "console/console_conventions.h"
#include "platform/console.h"

namespace dorvak {

void ShowCurve2Marker(platform::Pc& pc) {
  platform::Console& console = pc.console;
  SetPlainColours(pc, 10);
  for (int row : {15, 16}) {
    console.GotoXY(40, row);
    console.ClearToEndOfLine();
  }
  SetPlainColours(pc, 12);
  console.GotoXY(61, 5);
  console.Write(std::string(8, '\xCD'));
  SetPlainColours(pc, 11);
  console.GotoXY(55, 5);
  console.Write("\xC4\x10");
  SetReverseColours(pc, 10);
}

void ShowNoCurve2Notice(platform::Pc& pc) {
  platform::Console& console = pc.console;
  SetPlainColours(pc, 11);
  console.GotoXY(40, 15);
  console.Write("No Curve #2 appears on the graph if");
  console.GotoXY(40, 16);
  console.Write("its last 3 parameters are all zeros.");
  // Clearing from column 55 removes the arrow and the underline at columns 61 to 68 together.
  console.GotoXY(55, 5);
  console.ClearToEndOfLine();
  SetReverseColours(pc, 10);
}

}  // namespace dorvak
