// The source and destination drive dialogues and the retry prompt they end
// in when their check fails.
#pragma once

#include <string_view>  // for string_view

#include "install/installer_state.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

// Asks for the drive holding DV927.EXE until one does; `refused` is the
// destination letter (blank at first).
platform::MaybeEnd ChooseSourceDrive(Pc& pc, InstallerState& state, char refused);

// Asks for the drive to install to until one takes the write test;
// `refused` is the source letter.
platform::MaybeEnd ChooseDestinationDrive(Pc& pc, InstallerState& state, char refused);

// "R" returns so that the dialogue starts again; "Q" ends the installer.
platform::MaybeEnd AskRetryOrQuit(Pc& pc, std::string_view option);

}  // namespace dorvak
