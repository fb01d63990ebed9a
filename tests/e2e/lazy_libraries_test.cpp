// dv927 starts with few shared libraries: libcups, Cairo and libxml2 are
// loaded only for the job that needs them, and a missing one is named.
#include <gtest/gtest.h>

#include <cstdio>      // for popen, pclose, fgets
#include <filesystem>  // for path, copy_file
#include <string>      // for string

#include "tests/support/program_run.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;

TEST(LazyLibraries, TheProgramNeedsNoneOfThemToStart) {
  std::FILE* pipe = popen((std::string("ldd '") + DV927_PATH + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string needed;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) needed += buffer;
  ASSERT_EQ(pclose(pipe), 0);
  for (const char* library : {"libcups", "libcairo", "libxml2", "libgnutls", "libfontconfig"})
    EXPECT_EQ(needed.find(library), std::string::npos) << library << " in:\n" << needed;
}

// A library path whose libcups.so.2 is no library at all stands for a
// machine without libcups2.
TEST(LazyLibraries, APrintToCupsWithoutLibcupsSaysWhatToInstall) {
  testing_support::TempFolder folder;
  folder.Write("lib/libcups.so.2", "");
  folder.Write("WORK/.keep", "");
  fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist/TEST1.DAT", folder.path() / "WORK/TEST1.DAT");
  const auto run = testing_support::RunProgram(
      {{DV927_PATH, "--print", "TEST1.DAT"},
       folder.path() / "WORK",
       {{"HOME", folder.path().string()},
        {"DVPRPORT", "LPT1"},
        {"DORVAK_PRINTERS", "LPT1=cups:Office"},
        {"LD_LIBRARY_PATH", (folder.path() / "lib").string()}}});
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(run.err.find("CUPS destination Office: libcups.so.2 cannot be loaded (install the "
                         "package libcups2)"),
            std::string::npos)
      << run.err;
}

}  // namespace
