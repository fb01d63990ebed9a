#include "platform/dos/shell_launcher.h"

#include <fcntl.h>     // for open, O_*
#include <sys/stat.h>  // for fchmod
#include <unistd.h>    // for fsync, rename, unlink

#include <cerrno>      // for errno
#include <filesystem>  // for path
#include <random>      // for random_device

#include "platform/dos/dos_file_impl.h"  // for WriteFully, EndingSignalsHold, SyncFolder
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host.h"

namespace platform {
namespace {

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

DosError WriteError(int error_number) {
  return dos_host::FromErrno(error_number, dos_host::Operation::kWrite);
}

}  // namespace

std::string ShellLauncherText(std::string_view variable, std::string_view value,
                              std::string_view program_host_path) {
  std::string text = "#!/bin/sh\n";
  text += std::string(variable) + "=" + ShellQuoted(value) + "\n";
  text += "export " + std::string(variable) + "\n";
  // The launcher's arguments go on to the program unchanged.
  text += "exec " + ShellQuoted(program_host_path) + " \"$@\"\n";
  return text;
}

DosError WriteShellLauncher(const DosFileSystem& files, std::string_view folder,
                            std::string_view name, std::string_view program,
                            std::string_view variable, std::string_view value) {
  auto host_folder = files.HostPath(folder);
  if (!host_folder) return host_folder.error();
  auto host_program = files.HostPath(program);
  if (!host_program) return host_program.error();

  // A folder without its owner write bit is a write-protected disk.
  if (!dos_host::Inspect(*host_folder).OwnerCanWrite()) return DosError::kDiskWriteProtected;

  const std::string path = (std::filesystem::path(*host_folder) / std::string(name)).string();
  // An old launcher without its owner write bit is a read-only file.
  if (const dos_host::HostEntry old = dos_host::Inspect(path);
      old.presence == dos_host::Presence::kFolder ||
      (old.presence != dos_host::Presence::kMissing && !old.OwnerCanWrite()))
    return DosError::kAccessDenied;
  // Written under a temporary name beside it and renamed over the old
  // launcher when complete: an empty launcher would "run" and do nothing.
  const EndingSignalsHold hold;
  std::random_device random;
  std::string temporary;
  dos_host::UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = path + ".tmp-" + std::to_string(random());
    fd = dos_host::UniqueFd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0700));
    if (!fd.valid() && errno != EEXIST) return WriteError(errno);
  }
  if (!fd.valid()) return DosError::kAccessDenied;
  // The script outlives the program: it names the program by its own path.
  const std::string text = ShellLauncherText(variable, value, files.ShownHostPath(*host_program));
  // The mode given to open is narrowed by the umask.
  int error = WriteFully(fd.get(), text);
  if (error == 0 && ::fchmod(fd.get(), 0755) != 0) error = errno;
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (const int closed = fd.Close(); error == 0) error = closed;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return WriteError(error);
  }
  SyncFolder(*host_folder);
  return DosError::kNone;
}

}  // namespace platform
