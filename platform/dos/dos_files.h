// DOS files and devices on the host. Drive letters map to host folders:
// C: is $HOME, Z: is the host root "/", and DORVAK_DRIVES adds or replaces
// letters ("A=/media/floppy;D=/srv/dist"). A letter that maps to nothing, or
// to a folder that does not exist, is a drive that is not ready (152).
// Names are DOS names ("C:\WORK\TEST1.DAT", "TEST1.DAT", "\X\Y.DAT",
// "A:TEST.DAT"; "/" is accepted as a separator too) and resolve component by
// component, case-insensitively, an exact match first; a new file or folder
// takes the name as given. The reserved device names (AUX, COM1-COM4, CON,
// LPT1-LPT3, NUL, PRN, with or without folder and extension) are devices,
// never files: LPT1-LPT3 are the host's printer devices (/dev/usb/lpN-1 where
// it exists, else /dev/lpN-1), COM1-COM4 are /dev/ttyS0-/dev/ttyS3, PRN is
// LPT1, AUX is COM1, NUL discards what is written and reads as empty.
// CON is the controlling terminal (/dev/tty). A device is opened on its first
// write and again after a failed one, so a printer that comes on line is then
// used; reading any device gives the end at once. DORVAK_PRINTERS puts printer
// and serial ports on other devices or CUPS destinations (printer_ports.h). ".." never climbs above a
// drive's root (3, path not found), and names with wildcards or control
// characters are refused (3) as DOS refuses them.
// Only regular files are files: a named pipe, a terminal or another special
// file (not a device name) is a file that cannot be opened (5), and opening
// never blocks.
// Every failing operation gives a DOS error code. A file without its owner
// write bit is read-only (5 on opening it for writing); a folder without its
// owner write bit is a write-protected disk (150 on creating in it). Both are
// decided from the mode, since root bypasses permissions.
#pragma once

#include <map>          // for map
#include <memory>       // for shared_ptr
#include <optional>     // for optional
#include <string>       // for string
#include <string_view>  // for string_view
#include <vector>       // for vector

#include "platform/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/folder_listings.h"
#include "platform/dos/printer_ports.h"

namespace platform {

class Environment;
namespace dos_host {
class UniqueFd;
}

class DosFileSystem {
 public:
  using DriveMap = std::map<char, std::string>;  // 'A'..'Z' -> host folder

  // Drives C: ($HOME), Z: ("/"), then DORVAK_DRIVES on top; the current drive
  // and directory follow the host working directory: C: and its path below
  // $HOME when it lies inside $HOME, else Z: and its absolute path.
  // A working directory whose DOS path would be longer than 47 characters is
  // mapped to the first free letter from D: on, and the current directory
  // is that drive's root.
  // A working directory too long for a host path (PATH_MAX) is reached
  // through a descriptor held open for the object's life; that drive's paths
  // are then /proc/self/fd/N/..., ShownHostPath gives them back as the user
  // knows them.
  // default_drive_a, when not empty, is drive A: unless DORVAK_DRIVES names A
  // (the installer makes it the folder that holds the running program).
  static DosFileSystem FromEnvironment(const Environment& environment,
                                       const std::string& default_drive_a = "");
  // The same with the host working directory given (an absolute path).
  static DosFileSystem FromHost(const Environment& environment,
                                const std::string& working_directory,
                                const std::string& default_drive_a = "");
  // An explicit map and current drive and directory ("\" or "\WORK").
  DosFileSystem(DriveMap drives, char current_drive, std::string current_directory);

  // Letter, colon and path: "C:\WORK", or "C:\" at the root. The directory
  // part keeps the host's letter case.
  std::string CurrentDirectory() const;
  char CurrentDrive() const { return current_drive_; }
  const DriveMap& Drives() const { return drives_; }
  void MapDrive(char letter, std::string host_folder);

  // The host path a DOS name resolves to (existing components matched
  // case-insensitively; a missing last component kept as given).
  IoResult<std::string> HostPath(std::string_view dos_name) const;
  // A host path as the user knows it: the start folder's own path where the
  // program reaches it through a descriptor.
  std::string ShownHostPath(const std::string& host_path) const;
  // True for the reserved device names, whatever folder, drive or extension
  // stands around them ("C:\ANY\PRN.XYZ", "A:CON"); "CON1" is a file.
  static bool IsReservedDevice(std::string_view dos_name);
  // Whether two names are one existing file on the host (reached through two
  // drives mapped to one folder), so that creating the one would empty the
  // other.
  bool SameFile(std::string_view first, std::string_view second) const;

  // With host_path, also the host path the name resolved to (a device's
  // name leaves it as it was), so that a caller need not resolve it again.
  IoResult<DosFile> OpenRead(std::string_view dos_name, std::string* host_path = nullptr);
  // The same for a host path opened as its bytes say (no drive, no device
  // names, no DOS rules), such as a data file named on the command line.
  static IoResult<DosFile> OpenReadHostFile(const std::string& host_path);
  // Read and write access; a read-only file gives 5, so it counts as absent.
  IoResult<DosFile> OpenReadWrite(std::string_view dos_name);
  // Creates or truncates.
  IoResult<DosFile> Create(std::string_view dos_name);
  // Creates a file that does not exist yet; an existing file or folder of
  // that name, or a device name, gives 5 and is left alone.
  IoResult<DosFile> CreateNew(std::string_view dos_name);
  DosError Erase(std::string_view dos_name);
  DosError MakeDirectory(std::string_view dos_name);
  // Creates a file that takes the place of an old one only when it is closed
  // whole: it is written under a temporary name in the old file's folder and
  // a successful Close() renames it over the old file, so the old file is
  // either kept whole or replaced whole. Dropped without a successful Close,
  // it is erased. A symbolic link is followed, so the linked file is
  // replaced and the link stays; the new file keeps the old one's owner,
  // group and mode, and a file with other hard links (or an owner a new file
  // cannot have) gets the content copied into itself once it is safe in the
  // temporary file. Ending signals wait until the file is in place or
  // erased. The errors are those of Create; a device is opened as by Create.
  IoResult<DosFile> CreateReplacing(std::string_view dos_name);
  // The same for a host path (no drive, no device names), such as a report
  // file named on the command line.
  static IoResult<DosFile> CreateReplacingHostFile(const std::string& host_path);
  // Replaces the file's contents as a whole, through CreateReplacing. A
  // read-only file gives 5 and is left untouched.
  DosError ReplaceFile(std::string_view dos_name, std::string_view contents);

  // The host paths behind a device name in its own spelling ("LPT1",
  // "COM2", "CON"), in the order they are tried, when no other path is set.
  static std::vector<std::string> BuiltInDevicePaths(const std::string& device);
  // Points a device at another host path, for tests (a missing path is a
  // printer that does not respond; /dev/full one that refuses writes).
  void SetDeviceHostPath(std::string_view device, std::string host_path);
  // What the printer and serial ports stand for (from DORVAK_PRINTERS), and
  // the CUPS server to ask (CUPS_SERVER).
  void SetPrinterPorts(PrinterPortMap ports, std::string cups_server);
  // The line that tells the user of a DORVAK_PRINTERS not all understood
  // (empty when it was, or is not set); said once, where a report went.
  const std::string& PrinterListWarning() const { return printer_list_warning_; }

 private:
  // The device a name denotes, ready to be written, or nothing for a file.
  std::optional<DosFile> OpenDevice(std::string_view dos_name) const;

  DriveMap drives_;
  // Folders read to match names of another letter case, while unchanged.
  mutable dos_path::FolderListings listings_;
  char current_drive_ = 'C';
  std::string current_directory_ = "\\";
  std::map<std::string, std::string> device_paths_;
  PrinterPortMap printer_ports_;  // DORVAK_PRINTERS
  std::string cups_server_;       // CUPS_SERVER; empty for the client's default
  std::string printer_list_warning_;
  // The start folder held open, its path and the one it is reached by, when
  // its own path is too long for the host.
  std::shared_ptr<dos_host::UniqueFd> start_folder_;
  std::string start_folder_path_;
  std::string start_folder_reached_as_;
};

}  // namespace platform
