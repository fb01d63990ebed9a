// A home folder of the test's own whose ~/WORK holds the sample data files,
// and dv927 run there without a terminal: the data files are C:\WORK\...,
// as in the golden reports.
#pragma once

#include <filesystem>  // for path, copy_file, create_directories
#include <map>         // for map
#include <string>      // for string
#include <vector>      // for vector

#include "tests/support/program_run.h"
#include "tests/support/test_pc.h"

namespace testing_support {

class SampleHome {
 protected:
  SampleHome() : work_(home_.path() / "WORK") {
    std::filesystem::create_directories(work_);
    for (const char* name : {"TEST1.DAT", "TEST2.DAT"})
      std::filesystem::copy_file(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / name,
                                 work_ / name);
  }

  // dv927 with these arguments, HOME set to the test's folder.
  ProgramResult RunDv927(std::vector<std::string> args,
                    std::map<std::string, std::string> environment = {}) const {
    args.insert(args.begin(), DV927_PATH);
    environment["HOME"] = home_.path().string();
    return RunProgram({args, work_, environment});
  }
  // A shell line there, for redirections; $0 is dv927.
  ProgramResult Shell(const std::string& script) const {
    return RunProgram(
        {{"/bin/sh", "-c", script, DV927_PATH}, work_, {{"HOME", home_.path().string()}}});
  }

  TempFolder home_;
  std::filesystem::path work_;
};

}  // namespace testing_support
