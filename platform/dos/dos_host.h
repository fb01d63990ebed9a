// Host-side helpers of the DOS file layer: an owned file descriptor, the
// mapping of errno values to DOS error codes, and the permission checks that
// stand in for DOS attributes (decided from the mode, since root bypasses
// permissions).
#pragma once

#include <string>  // for string

#include "platform/dos_error.h"

namespace platform::dos_host {

// A file descriptor closed with the object.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release();
  // Closes now and gives close's errno (0 when it succeeded or nothing was open).
  int Close();

 private:
  int fd_ = -1;
};

// Which kind of operation failed: an I/O error (EIO) is a read error for the
// one and a write error for the other.
enum class Operation { kRead, kWrite };

DosError FromErrno(int error_number, Operation operation);

// A host path from a setting made absolute against the working directory
// (an empty one stays empty: nothing is attached there).
std::string AbsoluteHostPath(const std::string& path);

enum class Presence { kMissing, kFile, kFolder, kOther };

struct HostEntry {
  Presence presence = Presence::kMissing;
  unsigned mode = 0;  // permission bits
  bool OwnerCanWrite() const;
  bool OwnerCanRead() const;
};

HostEntry Inspect(const std::string& host_path);
// The folder that holds a host path ("/" for "/x").
std::string ParentFolder(const std::string& host_path);

}  // namespace platform::dos_host
