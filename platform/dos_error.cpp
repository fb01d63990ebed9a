/*
 * Maps each DosError enumerator to a fixed phrase for run-time error reports, and other values to
 * a general one, leaving the number itself to the caller.
 */
#include "platform/dos_error.h"

namespace platform {

std::string DosErrorText(DosError error) {
  // The switch has no default, so a compiler that warns about unhandled enumerators can point out
  // a code added to the enum but not given words here.
  switch (error) {
    case DosError::kNone: return "no error";
    case DosError::kFileNotFound: return "file not found";
    case DosError::kPathNotFound: return "path not found";
    case DosError::kTooManyOpenFiles: return "too many open files";
    case DosError::kAccessDenied: return "file access denied";
    case DosError::kInvalidHandle: return "invalid file handle";
    case DosError::kInvalidDrive: return "invalid drive number";
    case DosError::kDiskReadError: return "disk read error";
    case DosError::kDiskWriteError: return "disk write error";
    case DosError::kFileNotAssigned: return "file not assigned";
    case DosError::kFileNotOpen: return "file not open";
    case DosError::kFileNotOpenForInput: return "file not open for input";
    case DosError::kFileNotOpenForOutput: return "file not open for output";
    case DosError::kInvalidNumericFormat: return "invalid numeric format";
    case DosError::kDiskWriteProtected: return "disk is write-protected";
    case DosError::kUnknownUnit: return "unknown unit";
    case DosError::kDriveNotReady: return "drive not ready";
    case DosError::kUnknownCommand: return "unknown command";
    case DosError::kCrcError: return "CRC error in data";
    case DosError::kSeekError: return "disk seek error";
    case DosError::kUnknownMediaType: return "unknown media type";
    case DosError::kSectorNotFound: return "sector not found";
    case DosError::kPrinterOutOfPaper: return "printer out of paper";
    case DosError::kDeviceWriteFault: return "device write fault";
    case DosError::kDeviceReadFault: return "device read fault";
    case DosError::kHardwareFailure: return "hardware failure";
  }
  // Reached only by a DosError cast from a number without an enumerator, for example 155, which
  // lies between kCrcError (154) and kSeekError (156).
  return "I/O error";
}

}  // namespace platform
