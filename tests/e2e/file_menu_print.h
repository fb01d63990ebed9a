// The real program in a pseudo-terminal, started in C:\WORK (HOME is the
// test's folder, as in the golden stream) with TEST2.DAT there, ready to
// print it from the file menu.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>  // for path, copy_file
#include <fstream>     // for ifstream
#include <map>         // for map
#include <memory>      // for unique_ptr
#include <sstream>     // for ostringstream
#include <string>      // for string

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace testing_support {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileMenuPrintTest : public testing::Test {
 protected:
  FileMenuPrintTest() : work_(home_.path() / "WORK") {
    std::filesystem::create_directories(work_);
    std::filesystem::copy_file(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist/TEST2.DAT",
                               work_ / "TEST2.DAT");
  }

  std::unique_ptr<PtyTerminal> Start(std::map<std::string, std::string> environment) {
    environment["HOME"] = home_.path().string();
    return std::make_unique<PtyTerminal>(PtyTerminal::Options{
        .argv = {DV927_PATH}, .working_directory = work_, .environment = environment});
  }

  // Title screen, the name, the file menu, P.
  static void ChoosePrint(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.WaitForText("Name of data file")) << terminal.ScreenText();
    terminal.Send("test2");
    terminal.Send(keys::kReturn);
    ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
    terminal.Send("P");
  }

  TempFolder home_;
  std::filesystem::path work_;
};

}  // namespace testing_support
