// Runs a built program without a terminal (standard input /dev/null) and
// keeps its exit code, standard output and standard error apart.
#pragma once

#include <filesystem>  // for path
#include <map>         // for map
#include <string>      // for string
#include <vector>      // for vector

namespace testing_support {

struct ProgramResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

struct ProgramOptions {
  std::vector<std::string> argv;
  std::filesystem::path working_directory;
  // The whole environment of the program; PATH is taken from the test's
  // own unless given.
  std::map<std::string, std::string> environment;
  // Standard output a pipe whose reader has gone already, as `| head -c 0`
  // leaves it once head has ended.
  bool closed_pipe_out = false;
};

ProgramResult RunProgram(const ProgramOptions& options);

}  // namespace testing_support
