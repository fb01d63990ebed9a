// The review menu: proceed, change one of the three settings, or cancel.
#pragma once

#include "install/installer_state.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

// Returns (empty) when the user proceeds with "1".
platform::MaybeEnd ConfirmSettings(Pc& pc, InstallerState& state);

}  // namespace dorvak
