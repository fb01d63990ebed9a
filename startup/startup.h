// The program's entry and outer loop: title screen, data-file name, file
// menu.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos/dos_files.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

// Runs until a step ends the program. A first_name (normalised) stands for
// the name typed at the first title screen.
platform::ProgramEnd MainLoop(Pc& pc, const std::string& first_name = "");
void TitleScreen(Pc& pc);
// The normalised name, or the end of the program on an empty entry.
platform::MaybeEnd AskFileName(Pc& pc, std::string& name);
void ShowFileName(Pc& pc, const std::string& name);
// The named file opened for reading, or why it could not be.
platform::IoResult<platform::DosFile> TryOpen(Pc& pc, const std::string& name);
platform::MaybeEnd OfferToCreate(Pc& pc, const std::string& name);
platform::MaybeEnd FileMenu(Pc& pc, const std::string& name);

}  // namespace dorvak
