// A POSIX shell script that starts a program with one environment variable
// set for the run: the host's counterpart of a DOS batch file that does
// SET VAR=value, runs the program, and clears VAR again.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos_error.h"

namespace platform {

class DosFileSystem;

// The script's text: `variable` set to `value` and exported, then the
// program at `program_host_path` run in its place with the script's own
// arguments. Both texts are quoted for the shell.
std::string ShellLauncherText(std::string_view variable, std::string_view value,
                              std::string_view program_host_path);

// Writes the script under the exact host name `name` (not matched against
// existing names, so "dorvak" can sit beside a folder "DORVAK") in the host
// folder of the DOS folder `folder`, with mode 0755. `program` is a DOS name;
// the script holds its host path. A read-only file (or a folder) of that
// name is refused with 5, as creating a DOS file over it would be.
DosError WriteShellLauncher(const DosFileSystem& files, std::string_view folder,
                            std::string_view name, std::string_view program,
                            std::string_view variable, std::string_view value);

}  // namespace platform
