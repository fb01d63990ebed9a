// The two states of curve 2 on the numeric form: its light red underline
// with an arrow (on), or the notice that it is not drawn (off).
#pragma once

#include "platform/pc.h"

namespace dorvak {

void ShowCurve2Marker(platform::Pc& pc);
void ShowNoCurve2Notice(platform::Pc& pc);

}  // namespace dorvak
