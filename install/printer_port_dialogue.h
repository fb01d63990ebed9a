// The printer port dialogue: one of LPT1..LPT3, COM1..COM4 by its digit.
#pragma once

#include "install/installer_state.h"
#include "platform/pc.h"

namespace dorvak {

using platform::Pc;

void ChoosePrinterPort(Pc& pc, InstallerState& state);

}  // namespace dorvak
