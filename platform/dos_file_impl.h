// The state behind a DosFile: an ordinary host file with its write buffer,
// or a device that is opened on its first write.
#pragma once

#include <memory>  // for unique_ptr
#include <string>  // for string
#include <vector>  // for vector

#include "platform/cups_printer.h"
#include "platform/dos_files.h"
#include "platform/dos_host.h"

namespace platform {

struct DosFile::Impl {
  enum class Kind { kFile, kDevice, kNull };

  Kind kind = Kind::kFile;
  dos_host::UniqueFd fd;
  bool readable = false;
  bool writable = false;
  // A file in a folder without its owner write bit: the disk is
  // write-protected, so writing fails although the host would allow it.
  bool write_protected = false;
  std::string pending;  // buffered bytes not yet written to the file
  // Devices: the host paths to try, first existing one wins; the device is
  // opened for real on each write until it works.
  std::vector<std::string> device_paths;
  std::string device_path_open;  // the one written to, for telling the user
  // A printer port on CUPS: always (cups_only), or only while none of the
  // device paths exists (LPT1 without a local printer device).
  std::unique_ptr<CupsPrinter> cups;
  bool cups_only = false;
  bool cups_engaged = false;  // the first write went to CUPS
  std::string job_title;

  static constexpr std::size_t kBufferBytes = 16384;

  static std::unique_ptr<Impl> ForFile(dos_host::UniqueFd fd, bool readable, bool writable,
                                       bool write_protected);
  static std::unique_ptr<Impl> ForDevice(std::vector<std::string> host_paths);
  static std::unique_ptr<Impl> ForNull();
  // A port that is a CUPS destination; fallback_paths, when given, are
  // local devices used instead while one of them exists.
  static std::unique_ptr<Impl> ForCups(std::unique_ptr<CupsPrinter> printer,
                                       std::vector<std::string> fallback_paths);

  DosError Flush();
  DosError WriteToDevice(std::string_view bytes);
  std::string Whereabouts() const;
};

// Writes every byte, retrying after interruptions and partial writes; 0 or
// the errno of the failure.
int WriteFully(int fd, std::string_view bytes);

}  // namespace platform
