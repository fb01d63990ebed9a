// The data files a command line names, one at a time: the arguments in
// order, then the lines of --files-from, read as they are needed so that a
// list of any length takes the memory of one name.
#pragma once

#include <cstdio>    // for FILE
#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "cli/command_line.h"

namespace dorvak::cli {

class DataFileList {
 public:
  // "-" as the list reads standard_input.
  DataFileList(const CommandLine& line, std::FILE* standard_input);
  ~DataFileList();
  DataFileList(const DataFileList&) = delete;
  DataFileList& operator=(const DataFileList&) = delete;

  // The next name; nothing after the last. Empty lines name nothing and are
  // passed over; a CR before the line end is dropped.
  std::optional<std::string> Next();
  // Why the list could not be read (it does not open, or a read failed),
  // once Next() has come to the end; the line for standard error.
  const std::optional<std::string>& error() const { return error_; }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_argument_ = 0;
  std::optional<std::string> list_name_;
  std::FILE* list_ = nullptr;
  bool owns_list_ = false;
  std::optional<std::string> error_;
};

}  // namespace dorvak::cli
