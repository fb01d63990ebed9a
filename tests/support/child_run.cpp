#include "tests/support/child_run.h"

#include <sys/resource.h>  // for setrlimit
#include <sys/wait.h>      // for waitpid
#include <unistd.h>        // for fork, _exit

#include <csignal>  // for signal

namespace testing_support {

int RunInChild(const std::function<int()>& body, std::optional<long> file_size_limit) {
  const pid_t child = ::fork();
  if (child < 0) return -1000;
  if (child == 0) {
    if (file_size_limit) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(*file_size_limit),
                         static_cast<rlim_t>(*file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1000;
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace testing_support
