// Where an assessment goes when its data file cannot be saved: a recovery
// file of the user's own, so that a failed save loses no edits.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos_error.h"
#include "platform/speaker.h"  // for DateTime

namespace platform {

class Environment;

// Writes `contents` to a new file in $XDG_STATE_HOME/dorvak/ (or
// ~/.local/state/dorvak/ when that variable is unset or not an absolute
// path), named after the data file and the time, for example
// MYDATA-19921221-140507.DAT for C:\WORK\MYDATA.DAT; a name already taken
// gets a number after the time. The folder is made private (0700) when it is
// made, the file is the user's alone (0600). Yields the file's host path.
IoResult<std::string> WriteRecoveryFile(const Environment& environment,
                                        std::string_view data_file_name,
                                        std::string_view contents, const DateTime& now);

}  // namespace platform
