/*
 * Tests drives by trying the operation itself: opening a file, or creating and erasing one. A
 * failed open or create is an ordinary no, while later failures are returned as errors.
 */
#include "install/drive_checks.h"

#include <string>  // for string

#include "platform/dos/dos_files.h"

namespace dorvak {

platform::IoResult<bool> SourceFileExists(Pc& pc, std::string_view path) {
  auto file = pc.files.OpenReadWrite(path);
  if (!file) return false;
  if (const platform::DosError closed = file->Close(); closed != platform::DosError::kNone)
    return closed;
  return true;
}

platform::IoResult<bool> CanWriteDrive(Pc& pc, char letter) {
  const std::string test_file = std::string(1, letter) + ":_DVTEST.FIL";
  auto file = pc.files.Create(test_file);
  if (!file) return false;
  if (const platform::DosError closed = file->Close(); closed != platform::DosError::kNone)
    return closed;
  // Erased after the close, so a yes means that the test file is gone again.
  if (const platform::DosError erased = pc.files.Erase(test_file);
      erased != platform::DosError::kNone)
    return erased;
  return true;
}

}  // namespace dorvak
