// Runs a piece of a test in a child process, for what a test cannot do to
// itself: a file-size limit that makes writes fail halfway, or a signal that
// ends the process.
#pragma once

#include <functional>  // for function
#include <optional>    // for optional

namespace testing_support {

// The child's exit code, or minus the number of the signal that ended it.
// With `file_size_limit`, the child may not write files larger than that
// many bytes (a write past it fails with EFBIG instead of raising SIGXFSZ).
int RunInChild(const std::function<int()>& body, std::optional<long> file_size_limit = {});

}  // namespace testing_support
