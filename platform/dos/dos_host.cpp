/*
 * Gives the DOS layer its view of the host: who owns a descriptor, what an errno means in DOS
 * terms, and what stands at a path. Ownership of a descriptor moves through Release(), which both
 * Close() and move assignment use, so a number is given up before anything else can close it
 * again. Inspect() takes a snapshot, and the owner checks read only the mode stored in it, without
 * another look at the disk.
 */
#include "platform/dos/dos_host.h"

#include <fcntl.h>     // for open flags
#include <sys/stat.h>  // for stat, S_IWUSR
#include <unistd.h>    // for close

#include <cerrno>        // for errno values
#include <filesystem>    // for absolute
#include <system_error>  // for error_code

namespace platform::dos_host {

UniqueFd::~UniqueFd() { Close(); }

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak; its close error is dropped
    // here.
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  // From here the caller must close the descriptor; the destructor finds -1 and does nothing.
  fd_ = -1;
  return fd;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  // Linux releases the descriptor even when close fails; never retry it.
  const int result = ::close(Release());
  return result == 0 ? 0 : errno;
}

DosError FromErrno(int error_number, Operation operation) {
  switch (error_number) {
    case ENOENT: return DosError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return DosError::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY: return DosError::kAccessDenied;
    case EMFILE:
    case ENFILE: return DosError::kTooManyOpenFiles;
    case EROFS: return DosError::kDiskWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::kDiskWriteError;
    case ENXIO:
    case ENODEV: return DosError::kDriveNotReady;
    default: break;
  }
  return operation == Operation::kRead ? DosError::kDiskReadError : DosError::kDiskWriteError;
}

bool HostEntry::OwnerCanWrite() const { return (mode & S_IWUSR) != 0; }

bool HostEntry::OwnerCanRead() const { return (mode & S_IRUSR) != 0; }

HostEntry Inspect(const std::string& host_path) {
  struct stat info {};
  // Any failure of stat counts as missing, also a dangling symbolic link or a folder that may not
  // be searched.
  if (::stat(host_path.c_str(), &info) != 0) return {};
  HostEntry entry;
  entry.mode = static_cast<unsigned>(info.st_mode) & 07777U;
  if (S_ISREG(info.st_mode))
    entry.presence = Presence::kFile;
  else if (S_ISDIR(info.st_mode))
    entry.presence = Presence::kFolder;
  else
    entry.presence = Presence::kOther;
  return entry;
}

std::string ParentFolder(const std::string& host_path) {
  // Trailing slashes go first, so "/a/b/" gives "/a" and not "/a/b"; a bare "x" gives ".".
  std::string path = host_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string AbsoluteHostPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  // When the working directory cannot be read, the path stays relative.
  return error ? path : absolute.string();
}

}  // namespace platform::dos_host
