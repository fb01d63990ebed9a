/*
 * Runs a test body in a forked child under optional resource limits and folds the way it ended
 * into one int, and writes files that are mostly holes.
 */
#include "tests/support/child_run.h"

#include <sys/resource.h>  // for setrlimit
#include <sys/wait.h>      // for waitpid
#include <unistd.h>        // for fork, _exit

#include <fcntl.h>         // for open

#include <csignal>  // for signal
#include <fstream>  // for ifstream

namespace testing_support {

namespace {

// The first number in statm is the whole address space in pages, so 1000 pages of 4096 bytes give
// 4096000.
long AddressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * ::sysconf(_SC_PAGESIZE);
}

void Limit(int resource, long bytes) {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  ::setrlimit(resource, &limit);
}

}  // namespace

int RunInChild(const std::function<int()>& body, const ChildLimits& limits) {
  const pid_t child = ::fork();
  if (child < 0) return -1000;
  if (child == 0) {
    if (limits.file_size_bytes) {
      std::signal(SIGXFSZ, SIG_IGN);
      Limit(RLIMIT_FSIZE, *limits.file_size_bytes);
    }
    // RLIMIT_AS counts what is already mapped too, so the allowance is added to the present size.
    if (limits.extra_memory_bytes) Limit(RLIMIT_AS, AddressSpaceBytes() + *limits.extra_memory_bytes);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1000;
  // A child killed by signal 9 gives -9; -1000 lies outside both signal numbers and exit codes.
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

void WriteSparseFile(const std::string& path,
                     const std::vector<std::pair<std::string, long>>& pieces_and_holes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  off_t end = 0;
  for (const auto& [piece, hole] : pieces_and_holes) {
    if (::pwrite(fd, piece.data(), piece.size(), end) != static_cast<ssize_t>(piece.size())) break;
    // With {"ab", 10} and {"c", 0}, "c" lands at offset 12 and the file ends at 13.
    end += static_cast<off_t>(piece.size()) + hole;
    if (::ftruncate(fd, end) != 0) break;
  }
  ::close(fd);
}

}  // namespace testing_support
