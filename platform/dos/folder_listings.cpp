#include "platform/dos/folder_listings.h"

#include <sys/stat.h>  // for stat

#include <chrono>      // for system_clock
#include <filesystem>  // for directory_iterator
#include <utility>     // for move

#include "platform/dos/host_names.h"

namespace platform::dos_path {
namespace {

bool Same(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A folder's times move in the kernel's ticks, not in nanoseconds: an entry
// made in the tick of the listing would leave them as they were. A listing is
// kept only of a folder whose entries have not changed for longer than any
// tick, so that any change after it gives the folder another time.
constexpr std::time_t kSettledSeconds = 2;

}  // namespace

std::optional<std::string> FolderListings::MatchIgnoringCase(const std::string& folder,
                                                              std::string_view name) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
  auto kept = kept_.find(folder);
  if (kept != kept_.end() &&
      !(kept->second.device == info.st_dev && kept->second.inode == info.st_ino &&
        Same(kept->second.modified, info.st_mtim) && Same(kept->second.changed, info.st_ctim))) {
    kept_.erase(kept);
    kept = kept_.end();
  }
  Listing fresh;
  const Listing* listing = kept != kept_.end() ? &kept->second : &fresh;
  if (kept == kept_.end()) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      std::string entry = it->path().filename().string();
      fresh.by_capitals[DosCapitals(HostNameToCp437(entry))].insert(entry);
      fresh.by_capitals[DosCapitals(entry)].insert(std::move(entry));
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (!error && info.st_mtim.tv_sec + kSettledSeconds < now) {
      fresh.device = info.st_dev;
      fresh.inode = info.st_ino;
      fresh.modified = info.st_mtim;
      fresh.changed = info.st_ctim;
      listing = &kept_.emplace(folder, std::move(fresh)).first->second;
    }
  }
  const auto match = listing->by_capitals.find(DosCapitals(name));
  if (match == listing->by_capitals.end()) return std::nullopt;
  return *match->second.begin();
}

}  // namespace platform::dos_path
