// The state behind a DosFile: an ordinary host file with its write buffer,
// or a device that is opened on its first write.
#pragma once

#include <signal.h>  // for sigset_t

#include <cstdint>   // for uint64_t
#include <memory>    // for unique_ptr
#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "platform/printing/cups_printer.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_host.h"

namespace platform {

// Holds back the signals that end the program (hang-up, interrupt, quit,
// terminate) while it lives, so that a file being put in place is never left
// half done or as a stray temporary file; a signal that came meanwhile takes
// effect when the hold ends.
class EndingSignalsHold {
 public:
  EndingSignalsHold();
  ~EndingSignalsHold();
  EndingSignalsHold(const EndingSignalsHold&) = delete;
  EndingSignalsHold& operator=(const EndingSignalsHold&) = delete;
};

// A file written under a temporary name that takes the place of `target`
// when it is closed whole.
struct Replacement {
  std::string target;     // host path of the file replaced (links followed)
  std::string temporary;  // host path of the file being written
  // The old file has other hard links or an owner that cannot be kept by a
  // new file: the content is copied into it instead of renaming over it.
  bool in_place = false;
  bool done = false;
  std::unique_ptr<EndingSignalsHold> hold;
};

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
  // A file opened only to be read: the bytes it held then that are not read
  // yet. A read that reaches its end needs no second read to learn it.
  std::optional<std::uint64_t> unread_since_open;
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
  // Files made by CreateReplacing: put in place by Close, else erased.
  std::optional<Replacement> replacement;

  ~Impl();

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
  // Puts a written replacement in place; 0 or the errno of the failure.
  int PutInPlace();
};

// Writes every byte, retrying after interruptions and partial writes; 0 or
// the errno of the failure.
int WriteFully(int fd, std::string_view bytes);

// Makes a folder's entries (a rename) durable; 0 or the errno.
int SyncFolder(const std::string& folder);

}  // namespace platform
