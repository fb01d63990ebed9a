/*
 * Gives names from two sources in turn: the arguments by index, then a list read byte by byte
 * until list_ becomes null. Only a list opened here is closed here; standard input is left to the
 * caller.
 */
#include "cli/data_file_list.h"

#include <cerrno>   // for errno
#include <cstring>  // for strerror

namespace dorvak::cli {

// Keeps a reference to line.data_files, so line must outlive this object.
DataFileList::DataFileList(const CommandLine& line, std::FILE* standard_input)
    : arguments_(line.data_files), list_name_(line.files_from) {
  if (!list_name_) return;
  if (*list_name_ == "-") {
    list_ = standard_input;
    return;
  }
  list_ = std::fopen(list_name_->c_str(), "r");
  owns_list_ = list_ != nullptr;
  if (!list_) error_ = "dv927: " + *list_name_ + ": " + std::strerror(errno);
}

DataFileList::~DataFileList() {
  if (owns_list_) std::fclose(list_);
}

std::optional<std::string> DataFileList::Next() {
  if (next_argument_ < arguments_.size()) return arguments_[next_argument_++];
  while (list_) {
    std::string name;
    int ch = 0;
    while ((ch = std::getc(list_)) != EOF && ch != '\n') name += static_cast<char>(ch);
    // A last line without a line end still counts: list_ becomes null, but the name is returned
    // below and the next call finds nothing.
    if (ch == EOF) {
      if (std::ferror(list_))
        error_ = "dv927: " + (*list_name_ == "-" ? std::string("standard input") : *list_name_) +
                 ": " + std::strerror(errno);
      if (owns_list_) std::fclose(list_);
      list_ = nullptr;
      owns_list_ = false;
    }
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

}  // namespace dorvak::cli
