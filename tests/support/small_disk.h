// A small disk of its own for a test: a tmpfs of a few kilobytes mounted on
// a temporary folder, to fill up. Mounting needs root (and a host that
// allows it); where it is refused, the test is skipped with the reason.
#pragma once

#include <filesystem>  // for path
#include <string>      // for string

#include "tests/support/test_pc.h"

namespace testing_support {

class SmallDisk {
 public:
  explicit SmallDisk(int size_kib = 64);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Why it could not be mounted.
  const std::string& refusal() const { return refusal_; }
  const std::filesystem::path& path() const { return folder_.path(); }
  // Writes a filler file until the disk is full.
  void Fill() const;

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace testing_support
