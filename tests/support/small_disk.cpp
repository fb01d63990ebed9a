#include "tests/support/small_disk.h"

#include <fcntl.h>      // for open
#include <sys/mount.h>  // for mount, umount2
#include <unistd.h>     // for write, close

#include <cerrno>   // for errno
#include <cstring>  // for strerror

namespace testing_support {

SmallDisk::SmallDisk(int size_kib) {
  const std::string options = "size=" + std::to_string(size_kib) + "k,mode=0755";
  if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    refusal_ = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
  }
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() const {
  const int fd = ::open((folder_.path() / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // A last partial page may still be free.
  while (::write(fd, "f", 1) > 0) {
  }
  ::close(fd);
}

}  // namespace testing_support
