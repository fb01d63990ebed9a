// A data file named on the command line, as a Linux user names it: a host
// path (absolute, relative with a "/", or a name of the working folder as
// the shell completes it) names that file; anything else is a DOS name and
// keeps the title screen's rules (upper case, ".DAT" added, the current
// folder in front).
#pragma once

#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos/dos_files.h"

namespace dorvak::cli {

// The DOS name the program opens and shows, with backslashes only: a host
// path becomes the name on the drive that gives the shortest one (C: for
// $HOME, Z: for the root). working_directory is the host's, absolute.
std::string DataFileDosName(const platform::DosFileSystem& files, std::string_view argument,
                            const std::string& working_directory);

// A data file as the batch forms open it: by its DOS name, or, for a host
// path, by the path's own bytes, which a DOS name cannot always hold (a
// line end, an ESC, a backslash, bytes that are not text); the DOS name is
// then what the messages and the report show.
struct DataFile {
  std::string dos_name;
  std::optional<std::string> host_path;  // absolute
};

DataFile DataFileOf(const platform::DosFileSystem& files, std::string_view argument,
                    const std::string& working_directory);

}  // namespace dorvak::cli
