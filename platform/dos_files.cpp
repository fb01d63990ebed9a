/*
 * Carries out DOS file operations on the host's file system. A DOS name is first tried as a
 * device; otherwise HostPath resolves it against the drive map, current drive and current
 * directory. What Inspect reports of the entry and its folder then decides whether the operation
 * may go ahead. These checks go by the owner's permission bits, so read-only files and
 * write-protected disks act as such even where the host would allow the change. Failures come back
 * as DosError values, host errors among them translated from errno.
 */
#include "platform/dos_files.h"

#include <fcntl.h>     // for open
#include <sys/stat.h>  // for mkdir, fchmod, stat
#include <unistd.h>    // for unlink, fsync, rename

#include <cerrno>      // for errno
#include <filesystem>  // for path, current_path
#include <random>      // for random_device
#include <vector>      // for vector

#include "platform/dos_file_impl.h"
#include "platform/dos_host.h"
#include "platform/host_names.h"
#include "platform/dos_path.h"
#include "platform/environment.h"

namespace platform {
namespace {

using dos_host::FromErrno;
using dos_host::HostEntry;
using dos_host::Inspect;
using dos_host::Operation;
using dos_host::Presence;
using dos_host::UniqueFd;

char UpperLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// "A=/media/floppy;D=/srv/dist": each entry a letter, "=" and a folder (an
// empty folder unmaps the letter); anything else is ignored.
void ApplyDriveList(const std::string& list, DosFileSystem::DriveMap& drives) {
  std::size_t start = 0;
  // An empty list still gives one pass, whose empty entry the size check drops. A later entry for
  // the same letter replaces an earlier one.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.size() < 2 || entry[1] != '=') continue;
    const char letter = UpperLetter(entry[0]);
    if (letter < 'A' || letter > 'Z') continue;
    std::string folder = entry.substr(2);
    if (!folder.empty()) {
      // A relative folder is fixed against the process's working directory now, so that a later
      // change of that directory does not move the drive. If this fails, the text is kept as
      // given.
      std::error_code error;
      const auto absolute = std::filesystem::absolute(folder, error);
      if (!error) folder = absolute.string();
    }
    drives[letter] = folder;
  }
}

// The host paths behind a device, in the order they are tried.
std::vector<std::string> DefaultDevicePaths(const std::string& device) {
  if (device.starts_with("LPT")) {
    // "LPT2" has '2' at index 3 and gives /dev/usb/lp1, then /dev/lp1, as the host counts from 0.
    // The name must carry its digit as the fourth character.
    const std::string number(1, static_cast<char>(device[3] - 1));
    return {"/dev/usb/lp" + number, "/dev/lp" + number};
  }
  if (device.starts_with("COM")) return {"/dev/ttyS" + std::string(1, static_cast<char>(device[3] - 1))};
  if (device == "CON") return {"/dev/tty"};
  return {};
}

// A missing parent folder counts as not protected, so that the host call that follows fails and
// OpenError can report the missing path.
bool FolderWriteProtected(const std::string& host_path) {
  const HostEntry folder = Inspect(dos_host::ParentFolder(host_path));
  return folder.presence == Presence::kFolder && !folder.OwnerCanWrite();
}

// What the error of a failed open means here: a missing entry is a missing
// file when its folder exists, else a missing path.
DosError OpenError(int error_number, const std::string& host_path) {
  if (error_number == ENOENT &&
      Inspect(dos_host::ParentFolder(host_path)).presence != Presence::kFolder)
    return DosError::kPathNotFound;
  return FromErrno(error_number, Operation::kWrite);
}

// The mode 0666 matters only when flags include O_CREAT, and the umask narrows it. Callers make
// their DOS checks first; a change on the host between check and open still shows in the errno of
// open.
IoResult<DosFile> OpenHostFile(const std::string& host_path, int flags, bool readable,
                               bool writable, bool write_protected) {
  const int fd = ::open(host_path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return OpenError(errno, host_path);
  return DosFile(DosFile::Impl::ForFile(UniqueFd(fd), readable, writable, write_protected));
}

int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  UniqueFd owned(fd);
  // The result is worked out before owned closes the descriptor, so that close cannot disturb
  // errno.
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

DosFileSystem DosFileSystem::FromEnvironment(const Environment& environment,
                                             const std::string& default_drive_a) {
  std::error_code error;
  const auto working = std::filesystem::current_path(error);
  // When the working directory cannot be determined, for example because it was removed, the root
  // stands in for it.
  return FromHost(environment, error ? std::string("/") : working.string(), default_drive_a);
}

// Later drive assignments win: DORVAK_DRIVES is applied last and can remap or unmap even C and Z.
// The working directory is placed on C when it lies in the home folder, else on Z. With home
// /home/user, /home/user/work becomes C:\work and /srv/data becomes Z:\srv\data.
DosFileSystem DosFileSystem::FromHost(const Environment& environment,
                                      const std::string& working_directory,
                                      const std::string& default_drive_a) {
  DriveMap drives;
  const std::string home = environment.Get("HOME").value_or("");
  if (!home.empty()) drives['C'] = home;
  drives['Z'] = "/";
  if (!default_drive_a.empty()) drives['A'] = default_drive_a;
  if (const auto list = environment.Get("DORVAK_DRIVES")) ApplyDriveList(*list, drives);

  const std::filesystem::path working = std::filesystem::path(working_directory).lexically_normal();
  char drive = 'Z';
  std::filesystem::path below = working.relative_path();
  if (!home.empty()) {
    std::error_code error;
    // Home is tried as written and with symbolic links resolved, since the host usually reports
    // the working directory as a resolved path. Comparing whole path parts matters: for home
    // /home/user, /home/user2 gives ../user2 and is passed over, though its text begins the same.
    std::vector<std::filesystem::path> homes = {std::filesystem::path(home).lexically_normal()};
    const auto canonical = std::filesystem::weakly_canonical(home, error);
    if (!error) homes.push_back(canonical);
    for (const auto& candidate : homes) {
      const auto relative = working.lexically_relative(candidate);
      if (relative.empty() || *relative.begin() == "..") continue;
      drive = 'C';
      // The relative path is "." for the home folder itself, which is the root of C.
      below = relative == "." ? std::filesystem::path() : relative;
      break;
    }
  }
  std::string directory = "\\";
  for (const auto& part : below) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == "/") continue;
    if (directory.size() > 1) directory += '\\';
    directory += HostNameToCp437(name);
  }
  return DosFileSystem(std::move(drives), drive, std::move(directory));
}

// Brings the directory into one form: backslashes only, one put in front if missing, none at the
// end except for the root. "work/data/" becomes "\work\data" and an empty string becomes "\".
DosFileSystem::DosFileSystem(DriveMap drives, char current_drive, std::string current_directory)
    : drives_(std::move(drives)),
      current_drive_(UpperLetter(current_drive)),
      current_directory_(std::move(current_directory)) {
  for (char& c : current_directory_)
    if (c == '/') c = '\\';
  if (current_directory_.empty() || current_directory_[0] != '\\')
    current_directory_.insert(current_directory_.begin(), '\\');
  // The size test keeps the root's own backslash.
  while (current_directory_.size() > 1 && current_directory_.back() == '\\')
    current_directory_.pop_back();
}

std::string DosFileSystem::CurrentDirectory() const {
  return std::string(1, current_drive_) + ":" + current_directory_;
}

void DosFileSystem::MapDrive(char letter, std::string host_folder) {
  drives_[UpperLetter(letter)] = std::move(host_folder);
}

IoResult<std::string> DosFileSystem::HostPath(std::string_view dos_name) const {
  return dos_path::ResolveHostPath({drives_, current_drive_, current_directory_}, dos_name);
}

bool DosFileSystem::IsReservedDevice(std::string_view dos_name) {
  return dos_path::DeviceName(dos_name).has_value();
}

// Compares device and inode numbers, so two spellings, links or drives that lead to one file count
// as the same. False is also the answer for devices, names that do not resolve and files that
// cannot be examined, so it does not prove two different files.
bool DosFileSystem::SameFile(std::string_view first, std::string_view second) const {
  if (IsReservedDevice(first) || IsReservedDevice(second)) return false;
  const auto first_host = HostPath(first);
  const auto second_host = HostPath(second);
  if (!first_host || !second_host) return false;
  struct stat first_info {};
  struct stat second_info {};
  if (::stat(first_host->c_str(), &first_info) != 0 ||
      ::stat(second_host->c_str(), &second_info) != 0)
    return false;
  return first_info.st_dev == second_info.st_dev && first_info.st_ino == second_info.st_ino;
}

// A name that is no device is ignored. A path set for NUL has no effect, because OpenDevice
// answers NUL before it looks here.
void DosFileSystem::SetDeviceHostPath(std::string_view device, std::string host_path) {
  if (const auto name = dos_path::DeviceName(device)) device_paths_[*name] = std::move(host_path);
}

// Nothing means an ordinary file name, and the caller goes on with HostPath. A path set by
// SetDeviceHostPath replaces the usual ones rather than joining them.
std::optional<DosFile> DosFileSystem::OpenDevice(std::string_view dos_name) const {
  const auto device = dos_path::DeviceName(dos_name);
  if (!device) return std::nullopt;
  if (*device == "NUL") return DosFile(DosFile::Impl::ForNull());
  const auto chosen = device_paths_.find(*device);
  if (chosen != device_paths_.end()) return DosFile(DosFile::Impl::ForDevice({chosen->second}));
  return DosFile(DosFile::Impl::ForDevice(DefaultDevicePaths(*device)));
}

IoResult<DosFile> DosFileSystem::OpenRead(std::string_view dos_name) {
  if (auto device = OpenDevice(dos_name)) return std::move(*device);
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  const HostEntry entry = Inspect(*host);
  // Decided from the mode, like read-only files, since root reads anything.
  if (entry.presence == Presence::kFolder ||
      (entry.presence == Presence::kFile && !entry.OwnerCanRead()))
    return DosError::kAccessDenied;
  // A missing file passes the check above and gets its error from the failed open.
  return OpenHostFile(*host, O_RDONLY, true, false, false);
}

IoResult<DosFile> DosFileSystem::OpenReadWrite(std::string_view dos_name) {
  if (auto device = OpenDevice(dos_name)) return std::move(*device);
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  const HostEntry entry = Inspect(*host);
  // Missing is settled first, so that it is reported as a missing file or path and not as a denied
  // one.
  if (entry.presence == Presence::kMissing) return OpenError(ENOENT, *host);
  if (entry.presence == Presence::kFolder || !entry.OwnerCanWrite()) return DosError::kAccessDenied;
  // A write-protected disk does not stop the open; the flag goes with the file, so it can still be
  // read.
  return OpenHostFile(*host, O_RDWR, true, true, FolderWriteProtected(*host));
}

IoResult<DosFile> DosFileSystem::Create(std::string_view dos_name) {
  if (auto device = OpenDevice(dos_name)) return std::move(*device);
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  // All refusals must come before the open, since O_TRUNC empties an existing file at once.
  if (FolderWriteProtected(*host)) return DosError::kDiskWriteProtected;
  const HostEntry entry = Inspect(*host);
  if (entry.presence == Presence::kFolder) return DosError::kAccessDenied;
  if (entry.presence != Presence::kMissing && !entry.OwnerCanWrite()) return DosError::kAccessDenied;
  return OpenHostFile(*host, O_RDWR | O_CREAT | O_TRUNC, true, true, false);
}

IoResult<DosFile> DosFileSystem::CreateNew(std::string_view dos_name) {
  if (IsReservedDevice(dos_name)) return DosError::kAccessDenied;
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  if (FolderWriteProtected(*host)) return DosError::kDiskWriteProtected;
  if (Inspect(*host).presence != Presence::kMissing) return DosError::kAccessDenied;
  // O_EXCL makes the host refuse a file that appeared after the check above, so no existing
  // contents are opened or lost.
  return OpenHostFile(*host, O_RDWR | O_CREAT | O_EXCL, true, true, false);
}

DosError DosFileSystem::Erase(std::string_view dos_name) {
  if (IsReservedDevice(dos_name)) return DosError::kAccessDenied;
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  const HostEntry entry = Inspect(*host);
  if (entry.presence == Presence::kMissing) return OpenError(ENOENT, *host);
  if (entry.presence == Presence::kFolder) return DosError::kAccessDenied;
  if (FolderWriteProtected(*host)) return DosError::kDiskWriteProtected;
  // The host's unlink looks at the folder's permissions and not the file's, so a read-only file
  // would go unless refused here.
  if (!entry.OwnerCanWrite()) return DosError::kAccessDenied;
  if (::unlink(host->c_str()) != 0) return FromErrno(errno, Operation::kWrite);
  return DosError::kNone;
}

DosError DosFileSystem::MakeDirectory(std::string_view dos_name) {
  if (IsReservedDevice(dos_name)) return DosError::kAccessDenied;
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  if (Inspect(*host).presence != Presence::kMissing) return DosError::kAccessDenied;
  if (FolderWriteProtected(*host)) return DosError::kDiskWriteProtected;
  // With a missing parent folder neither check above stops the call; mkdir then fails with ENOENT
  // and OpenError turns that into path not found.
  if (::mkdir(host->c_str(), 0777) != 0) return OpenError(errno, *host);
  return DosError::kNone;
}

// Keeps the old file untouched until the new contents are complete: they go to a temporary file,
// are synced and closed, and only then renamed over the target. A failure at one of these steps
// removes the temporary file and leaves the old one. A device has nothing to replace and is simply
// written.
DosError DosFileSystem::ReplaceFile(std::string_view dos_name, std::string_view contents) {
  if (auto device = OpenDevice(dos_name)) {
    const DosError written = device->Write(contents);
    // Close runs even after a failed write, but the write's error is the one reported.
    const DosError closed = device->Close();
    return written != DosError::kNone ? written : closed;
  }
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  const std::string folder = dos_host::ParentFolder(*host);
  if (FolderWriteProtected(*host)) return DosError::kDiskWriteProtected;
  const HostEntry entry = Inspect(*host);
  if (entry.presence == Presence::kFolder) return DosError::kAccessDenied;
  if (entry.presence != Presence::kMissing && !entry.OwnerCanWrite()) return DosError::kAccessDenied;

  // A fresh name beside the target, so that the rename stays on one disk.
  std::random_device random;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "/.dorvak-save-" + std::to_string(random()) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another random number; other errors would come again.
    if (fd < 0 && errno != EEXIST) return OpenError(errno, *host);
  }
  if (fd < 0) return DosError::kAccessDenied;
  UniqueFd file(fd);
  // From here error holds the first failure, and each later step but the close is skipped once it
  // is set.
  int error = WriteFully(fd, contents);
  // The replacement keeps the permission bits of the file it replaces.
  if (error == 0 && entry.presence == Presence::kFile &&
      ::fchmod(fd, static_cast<mode_t>(entry.mode)) != 0)
    error = errno;
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on an incomplete file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error == 0 && ::rename(temporary.c_str(), host->c_str()) != 0) error = errno;
  // The saved error is used below because unlink may change errno.
  if (error != 0) {
    ::unlink(temporary.c_str());
    return FromErrno(error, Operation::kWrite);
  }
  // Makes the rename itself durable. Its result is not reported, as the new contents already stand
  // under the target's name.
  SyncFolder(folder);
  return DosError::kNone;
}

}  // namespace platform
