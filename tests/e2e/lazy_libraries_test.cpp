// dv927 starts with few shared libraries: libcups, Cairo and libxml2 are
// loaded only for the job that needs them, and a missing one is named.
#include <gtest/gtest.h>

#include <dlfcn.h>  // for dladdr, Dl_info

#include <cstdio>      // for popen, pclose, fgets, fputs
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

// A library of the right name that lacks a symbol the image needs (here
// the C library under the names of Cairo, libxml2 and libpng) is named with
// the symbol, and no image is left.
TEST(LazyLibraries, AnImageLibraryWithoutASymbolSaysWhichIsMissing) {
  Dl_info c_library{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::fputs), &c_library), 0);
  testing_support::TempFolder folder;
  folder.Write("WORK/.keep", "");
  fs::create_directories(folder.path() / "lib");
  for (const char* name : {"libcairo.so.2", "libxml2.so.2", "libpng16.so.16"})
    fs::create_symlink(c_library.dli_fname, folder.path() / "lib" / name);
  fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist/TEST1.DAT", folder.path() / "WORK/TEST1.DAT");
  const struct {
    const char* image;
    const char* said;
  } cases[] = {
      {"g.pdf", "the Cairo library cannot be loaded (install the package libcairo2): symbol "
                "cairo_pdf_surface_create_for_stream is missing"},
      {"g.svg", "the XML library cannot be loaded (install the package libxml2): symbol "
                "xmlBufferCreate is missing"},
      {"g.png", "dv927: g.png: the PNG image could not be made"},
  };
  for (const auto& c : cases) {
    const auto run = testing_support::RunProgram(
        {{DV927_PATH, "--graph", c.image, "TEST1.DAT"},
         folder.path() / "WORK",
         {{"HOME", folder.path().string()},
          {"LD_LIBRARY_PATH", (folder.path() / "lib").string()}}});
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder.path() / "WORK" / c.image));
  }
}

}  // namespace
