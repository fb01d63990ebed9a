// The real program told to end (SIGHUP from a closed window or a lost link,
// SIGTERM from kill) while a form holds unsaved edits: the edits are kept in
// a recovery file, the data file is left as it was, and the line after the
// program names the recovery file.
#include <gtest/gtest.h>

#include <csignal>     // for SIGHUP, SIGTERM
#include <filesystem>  // for path, copy_file, directory_iterator
#include <fstream>     // for ifstream
#include <sstream>     // for ostringstream
#include <string>      // for string

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PtyTerminal;

constexpr std::string_view kClearField = "\x19";  // CTRL-Y

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HangUp : public testing::TestWithParam<int> {
 protected:
  HangUp() : work_(home_.path() / "WORK"), data_(work_ / "MYDATA.DAT") {
    fs::create_directory(work_);
    fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT", data_);
  }
  fs::path State() const { return home_.path() / ".local" / "state" / "dorvak"; }

  // The labelling form of MYDATA.DAT, with `typed` in its first field (not
  // left yet).
  std::unique_ptr<PtyTerminal> EditTitle(std::string_view typed) {
    auto terminal = std::make_unique<PtyTerminal>(PtyTerminal::Options{
        .argv = {DV927_PATH},
        .working_directory = work_,
        .environment = {{"HOME", home_.path().string()}}});
    EXPECT_TRUE(terminal->WaitForText("Name of data file")) << terminal->ScreenText();
    terminal->Send("mydata\r");
    EXPECT_TRUE(terminal->WaitForText("Select one :")) << terminal->ScreenText();
    terminal->Send("e");
    EXPECT_TRUE(terminal->WaitForText("Graph labelling input")) << terminal->ScreenText();
    if (!typed.empty()) {
      terminal->Send(std::string(kClearField) + std::string(typed));
      EXPECT_TRUE(terminal->WaitForText(typed)) << terminal->ScreenText();
    }
    return terminal;
  }

  testing_support::TempFolder home_;
  fs::path work_;
  fs::path data_;
};

TEST_P(HangUp, UnsavedEditsGoToARecoveryFileNamedAfterTheProgram) {
  const std::string before = ReadFile(data_);
  auto terminal = EditTitle("Typed before the hang-up");
  terminal->Signal(GetParam());
  EXPECT_EQ(terminal->WaitForExit(), 128 + GetParam()) << terminal->ScreenText();
  EXPECT_TRUE(terminal->LineMode());
  EXPECT_FALSE(terminal->AlternateScreen());

  EXPECT_EQ(ReadFile(data_), before);
  ASSERT_TRUE(fs::is_directory(State()));
  const fs::path kept = fs::directory_iterator(State())->path();
  EXPECT_TRUE(kept.filename().string().starts_with("MYDATA-")) << kept;
  EXPECT_NE(ReadFile(kept).find("\r\nTyped before the hang-up\r\n"), std::string::npos);
  const std::string& output = terminal->Output();
  EXPECT_NE(output.find("The assessment is kept in " + kept.string()), std::string::npos)
      << output.substr(output.size() > 400 ? output.size() - 400 : 0);
  // The line comes after the terminal is given back, on the shell's screen.
  EXPECT_GT(output.rfind("The assessment is kept in "), output.rfind("\x1b[?1049l"));
}

TEST_P(HangUp, WithoutEditsNothingIsKept) {
  auto terminal = EditTitle("");
  terminal->Signal(GetParam());
  EXPECT_EQ(terminal->WaitForExit(), 128 + GetParam()) << terminal->ScreenText();
  EXPECT_FALSE(fs::exists(State()));
  EXPECT_EQ(terminal->Output().find("kept in"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, HangUp, testing::Values(SIGHUP, SIGTERM),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return std::string(param_info.param == SIGHUP ? "Sighup" : "Sigterm");
                         });

}  // namespace
