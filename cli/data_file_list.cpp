/*
 * Hands out data file names one call at a time, first the arguments, then the lines of a stream
 * the constructor picked. A null list_ means there is nothing more to read, whether the list
 * ended, failed or was never given. A failure leaves its text and exit code behind, so error()
 * tells an early stop from a plain end once Next() returns nothing.
 */
#include "cli/data_file_list.h"

#include <cerrno>   // for errno
#include <cstring>  // for strerror

#include "cli/exit_codes.h"

namespace dorvak::cli {

// arguments_ refers to line.data_files itself, so the CommandLine must outlive this object.
DataFileList::DataFileList(const CommandLine& line, std::FILE* standard_input)
    : arguments_(line.data_files), list_name_(line.files_from) {
  if (!list_name_) return;
  if (*list_name_ == "-") {
    list_ = standard_input;
    return;
  }
  list_ = std::fopen(list_name_->c_str(), "r");
  owns_list_ = list_ != nullptr;
  if (!list_) {
    error_ = "dv927: " + *list_name_ + ": " + std::strerror(errno);
    error_exit_ = kExitUnreadable;
  }
}

DataFileList::~DataFileList() {
  if (owns_list_) std::fclose(list_);
}

// Clearing owns_list_ keeps the destructor from closing the file a second time, and the null list_
// makes later calls of Next() return nothing.
void DataFileList::Stop(int exit_code, const std::string& why) {
  const std::string name = *list_name_ == "-" ? std::string("standard input") : *list_name_;
  error_ = "dv927: " + name + ": " + why;
  error_exit_ = exit_code;
  if (owns_list_) std::fclose(list_);
  list_ = nullptr;
  owns_list_ = false;
}

std::optional<std::string> DataFileList::Next() {
  if (next_argument_ < arguments_.size()) return arguments_[next_argument_++];
  const std::string one_a_line = "; give one data file a line, ended by a line feed";
  while (list_) {
    std::string name;
    ++line_number_;
    const std::string line = "line " + std::to_string(line_number_);
    const auto too_long = [&] {
      Stop(kExitUsage, line + " is longer than any file name can be (" +
                           std::to_string(kLongestName) + " bytes)" + one_a_line);
      return std::nullopt;
    };
    int ch = 0;
    // A CR before the line end is dropped, so the line may hold one more.
    while ((ch = std::getc(list_)) != EOF && ch != '\n') {
      // The loop lets in 4096 bytes, a name of 4095 and its CR; 4096 bytes without a CR fail the
      // second check, after the loop.
      if (name.size() > kLongestName) return too_long();
      name += static_cast<char>(ch);
    }
    if (ch == EOF && std::ferror(list_)) {
      // A line cut by the error is not a name.
      const int error = errno;
      Stop(kExitUnreadable,
           std::string("cannot read the list of data files") +
               (line_number_ > 1 ? " after line " + std::to_string(line_number_ - 1) : "") +
               " (" + std::strerror(error) + "); give --files-from a file of names, one a line");
      return std::nullopt;
    }
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.size() > kLongestName) return too_long();
    if (name.find('\0') != std::string::npos) {
      Stop(kExitUsage, line + " holds a NUL byte, which no file name can" + one_a_line);
      return std::nullopt;
    }
    // A last line without a line feed still counts: the list is closed here, and the name is
    // returned below.
    if (ch == EOF) {
      if (owns_list_) std::fclose(list_);
      list_ = nullptr;
      owns_list_ = false;
    }
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

}  // namespace dorvak::cli
