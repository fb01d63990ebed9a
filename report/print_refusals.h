// The print command's refusals: a file it will not print, said in black on
// light grey at (18, 15) with a beep, and the normal end.
#pragma once

#include <string_view>  // for string_view

#include "model/prepare_request.h"
#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

// The message for a check the request fails (framed by blanks, as shown).
std::string_view PrintRefusal(RequestFault fault);
platform::ProgramEnd RefusePrint(platform::Pc& pc, std::string_view message);

}  // namespace dorvak
