#include "platform/dos/dos_files.h"

#include <fcntl.h>     // for open
#include <sys/stat.h>  // for mkdir, fchmod, stat
#include <unistd.h>    // for unlink, fsync, rename

#include <cerrno>      // for errno
#include <climits>     // for PATH_MAX
#include <filesystem>  // for path, current_path
#include <random>      // for random_device
#include <vector>      // for vector

#include "platform/dos/dos_file_impl.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_path.h"
#include "platform/host/environment.h"
#include "platform/dos/host_names.h"

namespace platform {
namespace {

using dos_host::FromErrno;
using dos_host::HostEntry;
using dos_host::Inspect;
using dos_host::Operation;
using dos_host::Presence;
using dos_host::UniqueFd;

// The longest current directory (drive, colon and path) that leaves room for
// a backslash and a full 8.3 name within a data-file name's 60 characters.
constexpr std::size_t kLongestStartFolder = 47;

// "A=/media/floppy;D=/srv/dist": each entry a letter, "=" and a folder (an
// empty folder unmaps the letter); anything else is ignored.
void ApplyDriveList(const std::string& list, DosFileSystem::DriveMap& drives) {
  for (const auto& [name, folder] : SettingEntries(list)) {
    if (name.size() != 1) continue;
    const char letter = DosCapital(name[0]);
    if (letter < 'A' || letter > 'Z') continue;
    drives[letter] = dos_host::AbsoluteHostPath(folder);
  }
}

// Whether a folder's DOS spelling leads back to it: every character has a
// code page 437 form that turns back into the same host bytes, and none is
// one a DOS name cannot hold (a separator, a wildcard, a control byte).
bool SpellsBack(const std::string& host_name, const std::string& dos_name) {
  for (const char c : dos_name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
    if (std::string_view("\\/:*?<>|\"").find(c) != std::string_view::npos) return false;
  }
  return Cp437ToHostName(dos_name) == host_name;
}

}  // namespace

std::vector<std::string> DosFileSystem::BuiltInDevicePaths(const std::string& device) {
  if (device == "CON") return {"/dev/tty"};
  return DefaultPrinterDevicePaths(device);
}

namespace {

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

// Only regular files are files: a named pipe, a terminal or any other
// special file would hang the program or read the user's keys as data, so it
// is a file that cannot be opened (5). The open does not block (a pipe
// without a writer would wait for ever); reads and writes block as usual.
IoResult<DosFile> OpenHostFile(const std::string& host_path, int flags, bool readable,
                               bool writable, bool write_protected) {
  const int fd = ::open(host_path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return OpenError(errno, host_path);
  UniqueFd owned(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return FromErrno(errno, Operation::kRead);
  if (!S_ISREG(info.st_mode)) return DosError::kAccessDenied;
  // Reading a regular file never waits on O_NONBLOCK, so a file opened
  // only to be read keeps it; writes go back to blocking.
  if (writable) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  auto impl = DosFile::Impl::ForFile(std::move(owned), readable, writable, write_protected);
  if (!writable) impl->unread_since_open = static_cast<std::uint64_t>(info.st_size);
  return DosFile(std::move(impl));
}

// A special file (pipe, terminal, socket) where a file was named.
bool IsSpecial(const HostEntry& entry) { return entry.presence == Presence::kOther; }

// The file a path names once symbolic links are followed, so that a save
// through a link changes the linked file and the link stays a link. The last
// link may point at a file that does not exist yet.
IoResult<std::string> FollowLinks(std::string path) {
  constexpr int kMaxLinks = 40;  // as the host allows before ELOOP
  for (int depth = 0; depth < kMaxLinks; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return FromErrno(errno, Operation::kRead);
    link.resize(static_cast<std::size_t>(length));
    path = link.starts_with('/') ? link : dos_host::ParentFolder(path) + "/" + link;
  }
  return DosError::kPathNotFound;
}

}  // namespace

DosFileSystem DosFileSystem::FromEnvironment(const Environment& environment,
                                             const std::string& default_drive_a) {
  std::error_code error;
  const auto working = std::filesystem::current_path(error);
  DosFileSystem files =
      FromHost(environment, error ? std::string("/") : working.string(), default_drive_a);
  // No host call takes a path this long, so the folder, the root of a drive
  // of its own by then, is reached through a descriptor of it.
  const std::string path = error ? std::string() : working.string();
  if (path.size() >= PATH_MAX - kLongestStartFolder) {
    auto fd = std::make_shared<UniqueFd>(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const auto drive = files.drives_.find(files.current_drive_);
    if (fd->valid() && drive != files.drives_.end() && drive->second == path) {
      drive->second = "/proc/self/fd/" + std::to_string(fd->get());
      files.start_folder_ = std::move(fd);
      files.start_folder_path_ = path;
      files.start_folder_reached_as_ = drive->second;
    }
  }
  return files;
}

std::string DosFileSystem::ShownHostPath(const std::string& host_path) const {
  const std::string& reached = start_folder_reached_as_;
  if (reached.empty() || !host_path.starts_with(reached) ||
      (host_path.size() > reached.size() && host_path[reached.size()] != '/'))
    return host_path;
  return start_folder_path_ + host_path.substr(reached.size());
}

DosFileSystem DosFileSystem::FromHost(const Environment& environment,
                                      const std::string& working_directory,
                                      const std::string& default_drive_a) {
  DriveMap drives;
  const std::string home = environment.Get("HOME").value_or("");
  if (!home.empty()) drives['C'] = home;
  drives['Z'] = "/";
  if (!default_drive_a.empty()) drives['A'] = default_drive_a;
  if (const auto list = environment.Get("DORVAK_DRIVES")) ApplyDriveList(*list, drives);
  const std::string printer_list = environment.Get("DORVAK_PRINTERS").value_or("");
  PrinterPortMap printers = ParsePrinterList(printer_list);
  std::string cups_server = environment.Get("CUPS_SERVER").value_or("");

  const std::filesystem::path working = std::filesystem::path(working_directory).lexically_normal();
  char drive = 'Z';
  std::filesystem::path below = working.relative_path();
  if (!home.empty()) {
    std::error_code error;
    std::vector<std::filesystem::path> homes = {std::filesystem::path(home).lexically_normal()};
    const auto canonical = std::filesystem::weakly_canonical(home, error);
    if (!error) homes.push_back(canonical);
    for (const auto& candidate : homes) {
      const auto relative = working.lexically_relative(candidate);
      if (relative.empty() || *relative.begin() == "..") continue;
      drive = 'C';
      below = relative == "." ? std::filesystem::path() : relative;
      break;
    }
  }
  std::string directory = "\\";
  bool spelled = true;
  for (const auto& part : below) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == "/") continue;
    if (directory.size() > 1) directory += '\\';
    const std::string dos_name = HostNameToCp437(name);
    spelled = spelled && SpellsBack(name, dos_name);
    directory += dos_name;
  }
  // A name typed in a folder this long could be cut at 60 characters, which
  // DOS never had to do; a folder whose name code page 437 cannot spell would
  // be looked up by its stand-ins. Either becomes the root of a free drive.
  if (!spelled || directory.size() + 2 > kLongestStartFolder) {
    for (char letter = 'D'; letter < 'Z'; ++letter) {
      const auto mapped = drives.find(letter);
      if (mapped != drives.end() && !mapped->second.empty()) continue;
      drives[letter] = working.string();
      drive = letter;
      directory = "\\";
      break;
    }
  }
  DosFileSystem files(std::move(drives), drive, std::move(directory));
  files.SetPrinterPorts(std::move(printers), std::move(cups_server));
  files.printer_list_warning_ = platform::PrinterListWarning(printer_list);
  return files;
}

DosFileSystem::DosFileSystem(DriveMap drives, char current_drive, std::string current_directory)
    : drives_(std::move(drives)),
      current_drive_(DosCapital(current_drive)),
      current_directory_(std::move(current_directory)) {
  for (char& c : current_directory_)
    if (c == '/') c = '\\';
  if (current_directory_.empty() || current_directory_[0] != '\\')
    current_directory_.insert(current_directory_.begin(), '\\');
  while (current_directory_.size() > 1 && current_directory_.back() == '\\')
    current_directory_.pop_back();
}

std::string DosFileSystem::CurrentDirectory() const {
  return std::string(1, current_drive_) + ":" + current_directory_;
}

void DosFileSystem::MapDrive(char letter, std::string host_folder) {
  drives_[DosCapital(letter)] = std::move(host_folder);
}

IoResult<std::string> DosFileSystem::HostPath(std::string_view dos_name) const {
  return dos_path::ResolveHostPath({drives_, current_drive_, current_directory_, &listings_}, dos_name);
}

bool DosFileSystem::IsReservedDevice(std::string_view dos_name) {
  return dos_path::DeviceName(dos_name).has_value();
}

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

void DosFileSystem::SetDeviceHostPath(std::string_view device, std::string host_path) {
  if (const auto name = dos_path::DeviceName(device)) device_paths_[*name] = std::move(host_path);
}

void DosFileSystem::SetPrinterPorts(PrinterPortMap ports, std::string cups_server) {
  printer_ports_ = std::move(ports);
  cups_server_ = std::move(cups_server);
}

std::optional<DosFile> DosFileSystem::OpenDevice(std::string_view dos_name) const {
  const auto device = dos_path::DeviceName(dos_name);
  if (!device) return std::nullopt;
  if (*device == "NUL") return DosFile(DosFile::Impl::ForNull());
  const auto chosen = device_paths_.find(*device);
  if (chosen != device_paths_.end()) return DosFile(DosFile::Impl::ForDevice({chosen->second}));
  if (const auto port = printer_ports_.find(*device); port != printer_ports_.end()) {
    const PrinterTarget& target = port->second;
    if (target.kind == PrinterTarget::Kind::kCups)
      return DosFile(DosFile::Impl::ForCups(
          std::make_unique<CupsPrinter>(cups_server_, target.cups_destination), {}));
    return DosFile(DosFile::Impl::ForDevice({target.host_path}));
  }
  // LPT1 is the local printer while one is attached, else the CUPS default.
  if (*device == "LPT1")
    return DosFile(DosFile::Impl::ForCups(std::make_unique<CupsPrinter>(cups_server_, ""),
                                          BuiltInDevicePaths(*device)));
  return DosFile(DosFile::Impl::ForDevice(BuiltInDevicePaths(*device)));
}

IoResult<DosFile> DosFileSystem::OpenRead(std::string_view dos_name, std::string* host_path) {
  if (auto device = OpenDevice(dos_name)) return std::move(*device);
  HostEntry entry;
  auto host = dos_path::ResolveHostPath({drives_, current_drive_, current_directory_, &listings_}, dos_name,
                                        &entry);
  if (!host) return host.error();
  if (host_path) *host_path = *host;
  // Decided from the mode, like read-only files, since root reads anything.
  if (entry.presence == Presence::kFolder || IsSpecial(entry) ||
      (entry.presence == Presence::kFile && !entry.OwnerCanRead()))
    return DosError::kAccessDenied;
  return OpenHostFile(*host, O_RDONLY, true, false, false);
}

IoResult<DosFile> DosFileSystem::OpenReadHostFile(const std::string& host_path) {
  const HostEntry entry = Inspect(host_path);
  if (entry.presence == Presence::kFolder || IsSpecial(entry) ||
      (entry.presence == Presence::kFile && !entry.OwnerCanRead()))
    return DosError::kAccessDenied;
  return OpenHostFile(host_path, O_RDONLY, true, false, false);
}

IoResult<DosFile> DosFileSystem::OpenReadWrite(std::string_view dos_name) {
  if (auto device = OpenDevice(dos_name)) return std::move(*device);
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  const HostEntry entry = Inspect(*host);
  if (entry.presence == Presence::kMissing) return OpenError(ENOENT, *host);
  if (entry.presence == Presence::kFolder || IsSpecial(entry) || !entry.OwnerCanWrite())
    return DosError::kAccessDenied;
  return OpenHostFile(*host, O_RDWR, true, true, FolderWriteProtected(*host));
}

IoResult<DosFile> DosFileSystem::Create(std::string_view dos_name) {
  if (auto device = OpenDevice(dos_name)) return std::move(*device);
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  if (FolderWriteProtected(*host)) return DosError::kDiskWriteProtected;
  const HostEntry entry = Inspect(*host);
  if (entry.presence == Presence::kFolder || IsSpecial(entry)) return DosError::kAccessDenied;
  if (entry.presence != Presence::kMissing && !entry.OwnerCanWrite()) return DosError::kAccessDenied;
  return OpenHostFile(*host, O_RDWR | O_CREAT | O_TRUNC, true, true, false);
}

IoResult<DosFile> DosFileSystem::CreateNew(std::string_view dos_name) {
  if (IsReservedDevice(dos_name)) return DosError::kAccessDenied;
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  if (FolderWriteProtected(*host)) return DosError::kDiskWriteProtected;
  if (Inspect(*host).presence != Presence::kMissing) return DosError::kAccessDenied;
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
  if (::mkdir(host->c_str(), 0777) != 0) return OpenError(errno, *host);
  return DosError::kNone;
}

IoResult<DosFile> DosFileSystem::CreateReplacing(std::string_view dos_name) {
  if (auto device = OpenDevice(dos_name)) return std::move(*device);
  auto host = HostPath(dos_name);
  if (!host) return host.error();
  return CreateReplacingHostFile(*host);
}

IoResult<DosFile> DosFileSystem::CreateReplacingHostFile(const std::string& host_path) {
  auto target = FollowLinks(host_path);
  if (!target) return target.error();
  if (FolderWriteProtected(*target)) return DosError::kDiskWriteProtected;
  const HostEntry entry = Inspect(*target);
  if (entry.presence == Presence::kFolder || IsSpecial(entry)) return DosError::kAccessDenied;
  if (entry.presence != Presence::kMissing && !entry.OwnerCanWrite()) return DosError::kAccessDenied;

  // Held until the file is put in place or erased: an ending signal must not
  // leave the temporary file behind.
  auto hold = std::make_unique<EndingSignalsHold>();
  // A fresh name beside the target, so that the rename stays on one disk.
  const std::string folder = dos_host::ParentFolder(*target);
  std::random_device random;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "/.dorvak-" + std::to_string(random()) + ".tmp";
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return OpenError(errno, *target);
  }
  if (fd < 0) return DosError::kAccessDenied;
  auto impl = DosFile::Impl::ForFile(UniqueFd(fd), true, true, false);
  impl->replacement = Replacement{*target, temporary, false, false, std::move(hold)};

  // The new file is what the old one was: its owner, group and mode. Where a
  // new file cannot be that (other hard links, an owner that only root can
  // give), the content goes into the old file once it is safe in this one.
  struct stat old {};
  if (entry.presence == Presence::kFile && ::stat(target->c_str(), &old) == 0) {
    struct stat fresh {};
    Replacement& replacement = *impl->replacement;
    if (old.st_nlink > 1) replacement.in_place = true;
    if (::fstat(fd, &fresh) == 0 && (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
      replacement.in_place = true;
    if (::fchmod(fd, old.st_mode & 07777) != 0) replacement.in_place = true;
  }
  return DosFile(std::move(impl));
}

DosError DosFileSystem::ReplaceFile(std::string_view dos_name, std::string_view contents) {
  auto file = CreateReplacing(dos_name);
  if (!file) return file.error();
  // A failed write drops the file, which erases it: the old one stays whole.
  if (const DosError written = file->Write(contents); written != DosError::kNone) return written;
  return file->Close();
}

}  // namespace platform
