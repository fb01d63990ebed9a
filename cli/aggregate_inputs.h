// The data files of --aggregate with the play of each: the command line's
// in order, then the lines of --files-from. In the list a line
// "--play CHANCE" starts a play that holds the names after it, up to the
// next such line; names before the list's first play are unplayed.
#pragma once

#include <cstdio>    // for FILE
#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "cli/command_line.h"
#include "cli/data_file_list.h"

namespace dorvak::cli {

struct AggregateInput {
  std::string argument;  // as given: a host path or a DOS name
  int play = kNoPlay;    // an index into the chances
};

class AggregateInputs {
 public:
  // The command line's plays are the first chances; the list adds its own.
  AggregateInputs(const CommandLine& line, std::FILE* standard_input);

  // The next file; nothing after the last, or at the first fault.
  std::optional<AggregateInput> Next();
  const std::vector<double>& play_chances() const { return play_chances_; }
  // Why the list stopped: a line that is not a play's chance (exit 2), or
  // a list that cannot be read (exit 3) or a line that names no file
  // (exit 2). The line for standard error.
  const std::optional<std::string>& error() const { return error_; }
  int error_exit() const { return error_exit_; }

 private:
  const CommandLine& line_;
  std::size_t next_argument_ = 0;
  CommandLine list_only_;  // the list without the command line's names
  std::optional<DataFileList> list_;
  std::vector<double> play_chances_;
  int list_play_ = kNoPlay;
  bool list_play_named_ = true;  // the list's last play holds a name
  std::optional<std::string> error_;
  int error_exit_ = 0;
};

}  // namespace dorvak::cli
