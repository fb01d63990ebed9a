// Folders' entries by their names in capitals, so that many names matched
// regardless of letter case in one folder cost one listing between them
// instead of one a name (a list of a thousand files named in capitals of a
// folder of small letters read the folder a thousand times).
#pragma once

#include <sys/types.h>  // for dev_t, ino_t

#include <ctime>        // for timespec
#include <map>          // for map
#include <optional>     // for optional
#include <set>          // for set
#include <string>       // for string
#include <string_view>  // for string_view

namespace platform::dos_path {

class FolderListings {
 public:
  // The entry of folder whose name, or its name in code page 437, is name
  // but for letter case: the first in byte order. Nothing when there is none
  // or the folder cannot be read.
  std::optional<std::string> MatchIgnoringCase(const std::string& folder, std::string_view name);

 private:
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    // Entries under both spellings' capitals.
    std::map<std::string, std::set<std::string>, std::less<>> by_capitals;
  };
  std::map<std::string, Listing, std::less<>> kept_;
};

}  // namespace platform::dos_path
