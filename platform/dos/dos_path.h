// DOS names to host paths: drive letters, backslash paths relative to a
// drive's current directory, case-insensitive component matching, and the
// reserved device names.
#pragma once

#include <map>          // for map
#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos_error.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/folder_listings.h"

namespace platform::dos_path {

using DriveMap = std::map<char, std::string>;

// Where a name is looked up: the drives, the current drive and its current
// directory ("\" or "\WORK"); other drives stand at their root.
struct Location {
  const DriveMap& drives;
  char current_drive;
  const std::string& current_directory;
  // Where folders read for names of another letter case are kept (none:
  // each is read again).
  FolderListings* listings;
};

// The host path of a DOS name. Existing components are matched exactly or
// else case-insensitively; a missing last component is kept as given. ".."
// never leaves the drive: above the root it is a path that does not exist.
// With entry, also what the host holds at that path (kMissing when nothing
// is there, and for a name ending in "..", which is not looked at), so that a
// caller need not look again.
IoResult<std::string> ResolveHostPath(const Location& location, std::string_view dos_name,
                                      dos_host::HostEntry* entry = nullptr);

// The device a name denotes, in its own spelling ("LPT1" for "prn.txt",
// "COM1" for "C:\X\AUX"), or nothing for a file name.
std::optional<std::string> DeviceName(std::string_view dos_name);

}  // namespace platform::dos_path
