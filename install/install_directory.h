// The first installation step: the folder DORVAK in the destination root.
#pragma once

#include "platform/pc.h"

namespace dorvak {

using platform::Pc;

// Clears the dialogue area and reports on its row 3 whether X:\DORVAK was
// made or (for any failure) already exists; installation goes on either way.
void CreateInstallDirectory(Pc& pc, char destination);

}  // namespace dorvak
