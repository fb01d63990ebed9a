// Runs a piece of a test in a child process, for what a test cannot do to
// itself: a file-size limit that makes writes fail halfway, or a signal that
// ends the process.
#pragma once

#include <functional>  // for function
#include <optional>    // for optional
#include <string>      // for string
#include <utility>     // for pair
#include <vector>      // for vector

namespace testing_support {

struct ChildLimits {
  // The child may not write files larger than this (a write past it fails
  // with EFBIG instead of raising SIGXFSZ).
  std::optional<long> file_size_bytes;
  // The child may take this much memory beyond what it has at the fork.
  std::optional<long> extra_memory_bytes;
};

// The child's exit code, or minus the number of the signal that ended it.
int RunInChild(const std::function<int()>& body, const ChildLimits& limits);
inline int RunInChild(const std::function<int()>& body, std::optional<long> file_size_limit = {}) {
  return RunInChild(body, ChildLimits{file_size_limit, {}});
}

// Writes a file of text pieces with holes of NUL bytes after them that take
// no disk space: a huge file made in an instant.
void WriteSparseFile(const std::string& path,
                     const std::vector<std::pair<std::string, long>>& pieces_and_holes);

}  // namespace testing_support
