// The editor's frame: the header row with the file name, the controls row,
// and the working window (screen rows 3 to 23) the forms and the exit menu
// draw in.
#pragma once

#include <string>  // for string

#include "platform/pc.h"

namespace dorvak {

inline constexpr int kWorkingWindowTop = 3;
inline constexpr int kWorkingWindowBottom = 23;
// The controls row ends the frame; row 25 stays blank.
inline constexpr int kControlsRow = 24;

// Draws rows 1 and 24 and makes rows 3 to 23 the window, cursor at its
// first cell, in light green on black.
void DrawEditingFrame(platform::Pc& pc, const std::string& file_name);

}  // namespace dorvak
