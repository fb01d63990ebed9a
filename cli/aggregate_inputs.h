// The data files of --aggregate with the play of each: the command line's
// in order, then the lines of --files-from. In the list a line
// "--play CHANCE" starts a play that holds the names after it, up to the
// next such line, and lines "--name NAME", "--in PLAY" and "--correlation
// R" right after it describe it as the options do; names before the list's
// first play are unplayed.
#pragma once

#include <cstdio>    // for FILE
#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "cli/command_line.h"
#include "cli/data_file_list.h"
#include "cli/play_headers.h"

namespace dorvak::cli {

struct AggregateInput {
  std::string argument;  // as given: a host path or a DOS name
  int play = kNoPlay;    // an index into plays()
};

class AggregateInputs {
 public:
  // The command line's plays come first; the list adds its own.
  AggregateInputs(const CommandLine& line, std::FILE* standard_input);

  // The next file; nothing after the last, or at the first fault.
  std::optional<AggregateInput> Next();
  const std::vector<Play>& plays() const { return plays_.plays(); }
  // Why the list stopped: a play's line that is wrong (exit 2), or a list
  // that cannot be read (exit 3) or a line that names no file (exit 2).
  // The line for standard error.
  const std::optional<std::string>& error() const { return error_; }
  int error_exit() const { return error_exit_; }

 private:
  const CommandLine& line_;
  std::size_t next_argument_ = 0;
  CommandLine list_only_;  // the list without the command line's names
  std::optional<DataFileList> list_;
  PlayHeaders plays_;
  std::optional<std::string> error_;
  int error_exit_ = 0;
};

}  // namespace dorvak::cli
