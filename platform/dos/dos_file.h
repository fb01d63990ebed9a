// An open DOS file or device: what DosFileSystem (dos_files.h) opens, and
// what is read, written and closed through it.
#pragma once

#include <cstddef>      // for size_t
#include <cstdint>      // for uint8_t
#include <memory>       // for unique_ptr
#include <span>         // for span
#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos_error.h"

namespace platform {

// An open file or device. Closing happens on destruction too (errors ignored
// then); Close() reports them.
class DosFile {
 public:
  DosFile();
  ~DosFile();
  DosFile(DosFile&&) noexcept;
  DosFile& operator=(DosFile&&) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Reads up to buffer.size() bytes; 0 at the end of the file.
  IoResult<std::size_t> Read(std::span<std::uint8_t> buffer);
  // Reads everything from the current position to the end.
  IoResult<std::string> ReadAll();
  // Writes all of the bytes. A device gets them at once; a file is buffered
  // and written when the buffer fills or the file is closed.
  DosError Write(std::string_view bytes);
  // Writes the text and CR LF.
  DosError WriteLine(std::string_view text);
  DosError Close();

  bool IsOpen() const;
  bool IsDevice() const;
  // The title of the print job when the device is a CUPS destination (the
  // data file's name); ignored elsewhere.
  void SetJobTitle(std::string_view title);
  // Where a device's bytes went, for the user: the host device path, "NUL",
  // or "CUPS destination NAME, job N" once closed; it is kept after Close().
  // Empty for files and for a device not yet written, except a CUPS port
  // whose library is missing (then the text says so).
  std::string Whereabouts() const;
  // The host permission bits of an open file (0 for devices), and setting
  // them, used to keep a copied program executable.
  unsigned HostMode() const;
  DosError SetHostMode(unsigned mode);

  struct Impl;
  explicit DosFile(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
  std::string closed_whereabouts_;
};

}  // namespace platform
