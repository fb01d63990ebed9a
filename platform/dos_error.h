// DOS error codes, as the run-time error stop reports them.
#pragma once

#include <string>   // for string
#include <utility>  // for move
#include <variant>  // for variant

namespace platform {

enum class DosError : int {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kInvalidNumericFormat = 106,
  kDiskWriteProtected = 150,
  kUnknownUnit = 151,
  kDriveNotReady = 152,
  kUnknownCommand = 153,
  kCrcError = 154,
  kSeekError = 156,
  kUnknownMediaType = 157,
  kSectorNotFound = 158,
  kPrinterOutOfPaper = 159,
  kDeviceWriteFault = 160,
  kDeviceReadFault = 161,
  kHardwareFailure = 162,
};

inline int Code(DosError error) { return static_cast<int>(error); }

// The words that follow the code in a run-time error report, for example
// "invalid numeric format" for 106.
std::string DosErrorText(DosError error);

// A value, or the DOS error that kept it from being made.
template <class T>
class IoResult {
 public:
  IoResult(T value) : state_(std::move(value)) {}          // NOLINT: implicit by design
  IoResult(DosError error) : state_(error) {}               // NOLINT: implicit by design
  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }
  DosError error() const { return ok() ? DosError::kNone : std::get<DosError>(state_); }

 private:
  std::variant<T, DosError> state_;
};

}  // namespace platform
