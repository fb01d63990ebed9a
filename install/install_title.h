// The installer's title screen and the settings header it draws, which the
// dialogues fill in as the settings are chosen.
#pragma once

#include <string_view>  // for string_view

#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

// Draws the whole screen and waits for "1" (go on) or "2" (end).
platform::MaybeEnd ShowInstallTitle(Pc& pc);

// The header fields: " X: " for a drive, " PORT " for the printer port.
void ShowSourceDrive(Pc& pc, char letter);
void ShowDestinationDrive(Pc& pc, char letter);
void ShowPrinterPort(Pc& pc, std::string_view port);

}  // namespace dorvak
