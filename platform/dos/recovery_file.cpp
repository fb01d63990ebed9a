#include "platform/dos/recovery_file.h"

#include <fcntl.h>     // for open, O_*
#include <sys/stat.h>  // for mkdir
#include <unistd.h>    // for fsync, unlink

#include <cerrno>  // for errno
#include <cstdio>  // for snprintf

#include "platform/dos/dos_file_impl.h"  // for WriteFully, SyncFolder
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

IoResult<std::string> WriteRecoveryFile(const Environment& environment,
                                        std::string_view data_file_name,
                                        std::string_view contents, const DateTime& now) {
  auto folder = StateFolder(environment);
  if (!folder) return folder.error();
  if (const int error = MakeFolders(*folder); error != 0) return FromErrno(error, Operation::kWrite);

  const auto [base, extension] = BaseAndExtension(data_file_name);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  std::string path;
  UniqueFd fd;
  constexpr int kMaxAttempts = 100;
  for (int attempt = 1; attempt <= kMaxAttempts && !fd.valid(); ++attempt) {
    path = *folder + "/" + base + stamp + (attempt == 1 ? "" : "-" + std::to_string(attempt)) +
           extension;
    // Never through a link someone else put there, never over a file.
    fd = UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() && errno != EEXIST) return FromErrno(errno, Operation::kWrite);
  }
  if (!fd.valid()) return DosError::kAccessDenied;
  int error = WriteFully(fd.get(), contents);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (const int closed = fd.Close(); error == 0) error = closed;
  if (error != 0) {
    ::unlink(path.c_str());
    return FromErrno(error, Operation::kWrite);
  }
  SyncFolder(*folder);
  return path;
}

}  // namespace platform
