#include "platform/dos/recovery_file.h"

#include <fcntl.h>     // for open, openat, O_*
#include <sys/stat.h>  // for mkdir, fstat
#include <unistd.h>    // for fsync, unlinkat, geteuid

#include <cerrno>   // for errno
#include <cstdio>   // for snprintf
#include <cstdlib>  // for mkdtemp
#include <vector>   // for vector

#include "platform/dos/dos_file_impl.h"  // for WriteFully
#include "platform/dos/dos_host.h"
#include "platform/host/environment.h"

namespace platform {
namespace {

using dos_host::FromErrno;
using dos_host::Operation;
using dos_host::UniqueFd;

// The folder for recovery files, as the XDG base directories name it.
IoResult<std::string> StateFolder(const Environment& environment) {
  const std::string state = environment.Get("XDG_STATE_HOME").value_or("");
  if (state.starts_with('/')) return state + "/dorvak";
  const std::string home = environment.Get("HOME").value_or("");
  if (!home.starts_with('/')) return DosError::kPathNotFound;
  return home + "/.local/state/dorvak";
}

// An open folder; why it must not hold the user's edits ("" when it may):
// only the user may own it and write to it, or a file put there could be
// read, replaced or removed by someone else.
std::string WhyNotPrivate(int folder_fd) {
  struct stat st {};
  if (::fstat(folder_fd, &st) != 0) return "it cannot be examined";
  if (st.st_uid != ::geteuid()) return "it belongs to someone else";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may write to it";
  return "";
}

UniqueFd OpenFolder(const std::string& folder) {
  return UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A new folder of the user's alone in the home folder, for when the state
// folder cannot be trusted.
IoResult<std::string> MakePrivateFolder(const Environment& environment, UniqueFd* fd) {
  const std::string home = environment.Get("HOME").value_or("");
  if (!home.starts_with('/')) return DosError::kPathNotFound;
  std::string name = home + "/dorvak-recovery-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) return FromErrno(errno, Operation::kWrite);
  name = buffer.data();
  *fd = UniqueFd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd->valid()) return FromErrno(errno, Operation::kWrite);
  if (!WhyNotPrivate(fd->get()).empty()) return DosError::kAccessDenied;
  return name;
}

// Makes each missing folder of an absolute path, private to the user.
int MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
  }
}

// "MYDATA" and ".DAT" of C:\WORK\MYDATA.DAT.
std::pair<std::string, std::string> BaseAndExtension(std::string_view dos_name) {
  const std::size_t start = dos_name.find_last_of("\\/:");
  std::string base(start == std::string_view::npos ? dos_name : dos_name.substr(start + 1));
  const std::size_t point = base.rfind('.');
  if (point == std::string::npos) return {base, ""};
  return {base.substr(0, point), base.substr(point)};
}

}  // namespace

IoResult<RecoveryFile> WriteRecoveryFile(const Environment& environment,
                                         std::string_view data_file_name,
                                         std::string_view contents, const DateTime& now) {
  auto folder = StateFolder(environment);
  if (!folder) return folder.error();
  if (const int error = MakeFolders(*folder); error != 0) return FromErrno(error, Operation::kWrite);
  // The folder is checked once it is open, and the file made in that very
  // folder, so that a folder swapped in meanwhile does not count.
  UniqueFd folder_fd = OpenFolder(*folder);
  if (!folder_fd.valid()) return FromErrno(errno, Operation::kWrite);
  std::string notice;
  if (const std::string why = WhyNotPrivate(folder_fd.get()); !why.empty()) {
    notice = "The folder " + *folder + " is not used for the edits: " + why + ".";
    folder = MakePrivateFolder(environment, &folder_fd);
    if (!folder) return folder.error();
  }

  const auto [base, extension] = BaseAndExtension(data_file_name);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  std::string name;
  UniqueFd fd;
  constexpr int kMaxAttempts = 100;
  for (int attempt = 1; attempt <= kMaxAttempts && !fd.valid(); ++attempt) {
    name = base + stamp + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + extension;
    // Never through a link someone else put there, never over a file.
    fd = UniqueFd(::openat(folder_fd.get(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() && errno != EEXIST) return FromErrno(errno, Operation::kWrite);
  }
  if (!fd.valid()) return DosError::kAccessDenied;
  int error = WriteFully(fd.get(), contents);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (const int closed = fd.Close(); error == 0) error = closed;
  if (error != 0) {
    ::unlinkat(folder_fd.get(), name.c_str(), 0);
    return FromErrno(error, Operation::kWrite);
  }
  ::fsync(folder_fd.get());
  return RecoveryFile{*folder + "/" + name, notice};
}

}  // namespace platform
