// The data files a command line names, one at a time: the arguments in
// order, then the lines of --files-from, read as they are needed so that a
// list of any length takes the memory of one name. A line longer than a
// host path can be, or holding a NUL byte, names no file: the list stops
// there, as it does at a read error.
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
  // Why the list stopped before its end (it does not open, a read failed,
  // a line names no file), once Next() has come to the end; the line for
  // standard error, and the exit code that goes with it.
  const std::optional<std::string>& error() const { return error_; }
  int error_exit() const { return error_exit_; }

  // The longest name a line may hold: a host path's longest.
  static constexpr std::size_t kLongestName = 4095;

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_argument_ = 0;
  std::optional<std::string> list_name_;
  std::FILE* list_ = nullptr;
  bool owns_list_ = false;
  std::size_t line_number_ = 0;  // of the list's last line read
  std::optional<std::string> error_;
  int error_exit_ = 0;

  // Ends the list with the error.
  void Stop(int exit_code, const std::string& why);
};

}  // namespace dorvak::cli
