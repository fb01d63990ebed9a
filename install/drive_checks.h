// The two checks behind the drive dialogues. Each answers yes or no, or
// gives the DOS error of a file operation that must stop the installer.
#pragma once

#include <string_view>  // for string_view

#include "platform/dos_error.h"
#include "platform/pc.h"

namespace dorvak {

using platform::Pc;

// Whether the file opens with read and write access (a read-only file
// counts as absent). A failing close is an error.
platform::IoResult<bool> SourceFileExists(Pc& pc, std::string_view path);

// Whether the test file X:_DVTEST.FIL can be created in the drive's current
// directory. It is erased again at once; a failing close or erase is an
// error.
platform::IoResult<bool> CanWriteDrive(Pc& pc, char letter);

}  // namespace dorvak
