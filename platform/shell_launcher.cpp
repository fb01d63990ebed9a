#include "platform/shell_launcher.h"

#include <fcntl.h>     // for open, O_*
#include <sys/stat.h>  // for fchmod
#include <unistd.h>    // for write, close

#include <cerrno>      // for errno
#include <filesystem>  // for path

#include "platform/dos_files.h"
#include "platform/dos_host.h"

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
  text += "exec " + ShellQuoted(program_host_path) + "\n";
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
  dos_host::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755));
  if (!fd.valid()) return WriteError(errno);
  const std::string text = ShellLauncherText(variable, value, *host_program);
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd.get(), rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return WriteError(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  // The mode given to open is narrowed by the umask, and an existing file
  // keeps its old mode.
  if (::fchmod(fd.get(), 0755) != 0) return WriteError(errno);
  if (const int error = fd.Close(); error != 0) return WriteError(error);
  return DosError::kNone;
}

}  // namespace platform
