// The folder an output file goes into, checked before anything is made:
// --print --output, --graph and the report of a total say a missing folder
// in the same words, whether the file would be PostScript, a PDF or an
// image.
#pragma once

#include <optional>  // for optional
#include <string>    // for string

namespace dorvak::cli {

// The line for standard error when the folder of path does not exist or is
// not a folder; nothing when it is one (or path names none).
std::optional<std::string> OutputFolderFault(const std::string& path);

}  // namespace dorvak::cli
