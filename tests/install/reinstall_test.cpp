// A re-install that fails while it writes (a full disk, a write error) keeps
// the working installation: every old file is kept whole or replaced whole.
#include <gtest/gtest.h>

#include <filesystem>  // for directory_iterator, create_directories
#include <functional>  // for function
#include <set>         // for set
#include <string>      // for string

#include "install/batch_file.h"
#include "install/copy_files.h"
#include "tests/support/child_run.h"
#include "tests/support/test_pc.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Drive C: holds a working installation; each step is run in a child that
// may not write files larger than a few bytes, so its write fails.
TEST(Reinstall, AFailedWriteKeepsEveryOldFileWhole) {
  struct Case {
    const char* step;
    std::function<platform::MaybeEnd(platform::Pc&)> run;
    const char* file;  // below drive C:
  };
  const Case cases[] = {
      {"copy", [](platform::Pc& pc) { return dorvak::CopyOneFile(pc, "C:NEW.EXE", "C:\\DORVAK\\DV927.EXE"); },
       "DORVAK/DV927.EXE"},
      {"batch file", [](platform::Pc& pc) { return dorvak::WriteBatchFile(pc, 'C', "LPT1"); },
       "DORVAK.BAT"},
      {"launcher", [](platform::Pc& pc) { return dorvak::WriteLauncher(pc, 'C', "LPT1"); }, "dorvak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TestPc machine;
    machine.drive_c().Write("WORK/NEW.EXE", std::string(5000, 'n'));
    machine.drive_c().Write("DORVAK/DV927.EXE", "working program");
    machine.drive_c().Write("DORVAK.BAT", "old batch file\r\n");
    machine.drive_c().Write("dorvak", "#!/bin/sh\nold launcher\n");
    const auto before = Entries(machine.drive_c().path());
    const int exit_code = RunInChild(
        [&] {
          const platform::MaybeEnd end = c.run(machine.pc());
          return end ? end->exit_code : 0;
        },
        10);
    EXPECT_EQ(exit_code, 101);  // the disk write error stop
    EXPECT_EQ(machine.drive_c().Read("DORVAK/DV927.EXE"), "working program");
    EXPECT_EQ(machine.drive_c().Read("DORVAK.BAT"), "old batch file\r\n");
    EXPECT_EQ(machine.drive_c().Read("dorvak"), "#!/bin/sh\nold launcher\n");
    EXPECT_EQ(Entries(machine.drive_c().path()), before);
    EXPECT_EQ(Entries(machine.drive_c().path() / "DORVAK"), std::set<std::string>{"DV927.EXE"});
  }
}

}  // namespace
}  // namespace testing_support
