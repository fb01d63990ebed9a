// Where an assessment goes when its data file cannot be saved: a recovery
// file of the user's own, so that a failed save loses no edits.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos_error.h"
#include "platform/speaker.h"  // for DateTime

namespace platform {

class Environment;

// A recovery file written, and what the user must be told about where.
struct RecoveryFile {
  std::string path;  // host path
  // Why the state folder was passed over for a private folder of the
  // user's own (empty when it was used).
  std::string notice;
};

// Writes `contents` to a new file in $XDG_STATE_HOME/dorvak/ (or
// ~/.local/state/dorvak/ when that variable is unset or not an absolute
// path), named after the data file and the time, for example
// MYDATA-19921221-140507.DAT for C:\WORK\MYDATA.DAT; a name already taken
// gets a number after the time. The folder is made private (0700) when it is
// made, the file is the user's alone (0600). A state folder that is not the
// user's own, or that others may write to, is not used: the file goes to a
// new private folder in the home folder instead (~/dorvak-recovery-XXXXXX),
// and the notice says why.
IoResult<RecoveryFile> WriteRecoveryFile(const Environment& environment,
                                         std::string_view data_file_name,
                                         std::string_view contents, const DateTime& now);

}  // namespace platform
