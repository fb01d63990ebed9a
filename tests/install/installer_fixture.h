// A PC for running the whole installer: drive A: is a temporary folder
// holding the five distribution files, C: is the test PC's drive (current
// directory C:\WORK), and keys come one stroke at a time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>  // for path, perms
#include <map>         // for map
#include <string>      // for string

#include "install/run_installer.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "tests/install/stroke_keyboard.h"
#include "tests/support/test_pc.h"

namespace testing_support {

// Contents that tell the files apart; DV927.EXE spans three copy blocks.
inline std::map<std::string, std::string> DistributionContents() {
  std::string program(40000, '\0');
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 7 % 256);
  return {{"DV927.EXE", program},
          {"TEST1.DAT", "DORVAK92.7\r\nfirst sample\r\n"},
          {"TEST2.DAT", "DORVAK92.7\r\nsecond sample\r\n"},
          {"DORVAK.DOC", "guide\r\n"},
          {"-READ.ME", "read me\r\n"}};
}

class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest() {
    for (const auto& [name, bytes] : DistributionContents()) source_.Write(name, bytes);
    std::filesystem::permissions(source_.path() / "DV927.EXE",
                                 std::filesystem::perms(0755));
    machine_.files().MapDrive('A', source_.path().string());
  }

  platform::ProgramEnd Run() { return dorvak::RunInstaller(pc_); }

  // The screen when the n-th stroke (from 0; negative from the end) was read.
  const platform::Console& ScreenAt(int stroke) const {
    const auto& screens = keys_.Screens();
    const int index = stroke < 0 ? static_cast<int>(screens.size()) + stroke : stroke;
    return screens.at(static_cast<std::size_t>(index));
  }
  static std::string Trimmed(const platform::Console& console, int row) {
    std::string text = console.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  std::filesystem::path DriveC() const { return machine_.drive_c().path(); }
  int Beeps() { return machine_.speaker().Beeps(); }

  TestPc machine_;
  TempFolder source_;
  StrokeKeyboard keys_{machine_.console()};
  platform::Pc pc_{machine_.console(),     keys_,           machine_.speaker(),
                   machine_.clock(),       machine_.environment(), machine_.files(),
                   machine_.pc().graphics};
};

}  // namespace testing_support
