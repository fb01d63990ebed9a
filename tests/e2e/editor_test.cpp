// The editor in the real program, in a pseudo-terminal: a new assessment
// typed in on both forms, saved and printed from the exit menu.
#include <gtest/gtest.h>

#include <algorithm>  // for sort

#include <cerrno>      // for EDQUOT, EIO
#include <chrono>      // for milliseconds
#include <cstdlib>     // for system
#include <filesystem>  // for path, exists
#include <fstream>     // for ifstream
#include <sstream>     // for ostringstream
#include <string>      // for string
#include <vector>      // for vector

#include "tests/support/io_fault.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

using testing_support::PtyTerminal;
namespace keys = testing_support::keys;

constexpr std::string_view kClearField = "\x19";  // CTRL-Y

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class EditorEndToEnd : public ::testing::Test {
 protected:
  EditorEndToEnd() { std::filesystem::create_directory(work()); }

  std::filesystem::path work() const { return home.path() / "WORK"; }

  PtyTerminal::Options Options() const {
    PtyTerminal::Options options;
    options.argv = {DV927_PATH};
    options.working_directory = work();
    options.environment = {{"HOME", home.path().string()}, {"DVPRPORT", "OUT.PS"}};
    return options;
  }

  // Clears the current field, types the text and leaves with `leave`.
  static std::string Field(std::string_view text, std::string_view leave) {
    return std::string(kClearField) + std::string(text) + std::string(leave);
  }

  // MYDATA from the title screen, a new main title, and X at the exit menu.
  static void EditTitleAndSave(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.WaitForText("Name of data file")) << terminal.ScreenText();
    terminal.Send("mydata\r");
    ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
    terminal.Send("e");
    ASSERT_TRUE(terminal.WaitForText("Graph labelling input")) << terminal.ScreenText();
    terminal.Send(Field("Edited title", keys::kEscape));
    ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
    terminal.Send("x");
  }

  testing_support::TempFolder home;
};

TEST_F(EditorEndToEnd, NewAssessmentTypedSavedAndPrinted) {
  PtyTerminal terminal(Options());
  ASSERT_TRUE(terminal.WaitForText("Name of data file")) << terminal.ScreenText();
  terminal.Send("mydata\r");
  ASSERT_TRUE(terminal.WaitForText("OK to create it?")) << terminal.ScreenText();
  terminal.Send("y");

  ASSERT_TRUE(terminal.WaitForText("Graph labelling input")) << terminal.ScreenText();
  EXPECT_EQ(terminal.Row(1), "  Editing file :  \u2588\u2588   C:\\WORK\\MYDATA.DAT");
  EXPECT_EQ(terminal.Cell(1, 1).bg, 3);
  EXPECT_EQ(terminal.Cell(80, 1).bg, 3);
  EXPECT_EQ(terminal.Cell(19, 4).bg, 2);  // the main title's bar
  EXPECT_EQ(terminal.CursorColumn(), 19);
  EXPECT_EQ(terminal.CursorRow(), 4);

  terminal.Send(Field("Undiscovered oil", keys::kDown));
  terminal.Send(Field("Basin A", keys::kDown));
  terminal.Send(Field("Millions of barrels", keys::kPageDown));
  ASSERT_TRUE(terminal.WaitForText("Numeric input parameters for")) << terminal.ScreenText();
  terminal.Send(Field("0.8", keys::kDown));
  terminal.Send(Field("5", keys::kDown));
  terminal.Send(Field("20", keys::kDown));
  terminal.Send(Field("400", keys::kTab));  // to curve 2's F05
  terminal.Send(Field("900", keys::kUp));   // curve 2 on
  terminal.Send(Field("100", keys::kUp));
  terminal.Send(Field("10", keys::kUp));
  terminal.Send(std::string(kClearField) + "0.5");
  ASSERT_TRUE(terminal.WaitForRow(9, "0.5")) << terminal.ScreenText();
  terminal.Send(keys::kEscape);
  ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
  terminal.Send("P");

  const auto exit_code = terminal.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit_code) << terminal.ScreenText();
  EXPECT_EQ(*exit_code, 0) << terminal.ScreenText();

  EXPECT_EQ(ReadFile(work() / "MYDATA.DAT"),
            "DORVAK92.7\r\nUndiscovered oil\r\nBasin A\r\nMillions of barrels\r\n2\r\n"
            "0.8\r\n5\r\n20\r\n400\r\n0.5\r\n10\r\n100\r\n900\r\n");

  const std::filesystem::path report = work() / "OUT.PS";
  ASSERT_TRUE(std::filesystem::exists(report));
  EXPECT_EQ(ReadFile(report).rfind("%!PS-Adobe-1.0", 0), 0u);
  const std::filesystem::path pages = home.path() / "pages";
  std::filesystem::create_directory(pages);
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sOutputFile='" +
                              (pages / "p%d.png").string() + "' '" + report.string() +
                              "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(pages / "p1.png"));
  EXPECT_TRUE(std::filesystem::exists(pages / "p2.png"));
  EXPECT_FALSE(std::filesystem::exists(pages / "p3.png"));
}

// A save that fails still stops with the run-time error, but the edits are
// in a recovery file first, named on the shell's screen.
TEST_F(EditorEndToEnd, AFailedSaveNamesTheRecoveryFileAfterTheTerminalIsGivenBack) {
  const std::filesystem::path data = work() / "MYDATA.DAT";
  std::filesystem::copy_file(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT", data);
  std::filesystem::permissions(data, std::filesystem::perms(0444));
  PtyTerminal terminal(Options());
  ASSERT_TRUE(terminal.WaitForText("Name of data file")) << terminal.ScreenText();
  terminal.Send("mydata\r");
  ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
  terminal.Send("e");
  ASSERT_TRUE(terminal.WaitForText("Graph labelling input")) << terminal.ScreenText();
  terminal.Send(Field("Edited title", keys::kEscape));
  ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
  terminal.Send("x");

  const auto exit_code = terminal.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit_code) << terminal.ScreenText();
  EXPECT_EQ(*exit_code, 5);
  const std::filesystem::path state = home.path() / ".local" / "state" / "dorvak";
  ASSERT_TRUE(std::filesystem::is_directory(state));
  const auto kept = std::filesystem::directory_iterator(state)->path();
  EXPECT_EQ(kept.filename().string().rfind("MYDATA-", 0), 0U);
  EXPECT_NE(ReadFile(kept).find("\r\nEdited title\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(data), ReadFile(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT"));
  EXPECT_NE(terminal.Output().find("Runtime error 5"), std::string::npos);
  EXPECT_NE(terminal.Output().find("The assessment is kept in " + kept.string()), std::string::npos)
      << terminal.ScreenText();
}

// The steps of a save fail where no permission check can see it coming:
// the temporary file's write, its close (a quota reached or an NFS server
// that fails at close) or its rename. The file was not saved, so the old
// one must stay byte for byte, the edits must be in the recovery file, and
// the stop must say so.
struct LateSaveFault {
  const char* name;
  testing_support::IoFault fault;
};

class LateSaveFaultEndToEnd : public EditorEndToEnd,
                              public ::testing::WithParamInterface<LateSaveFault> {};

TEST_P(LateSaveFaultEndToEnd, KeepsTheOldFileAndTheEditsInTheRecoveryFile) {
  const std::filesystem::path original = std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT";
  const std::filesystem::path data = work() / "MYDATA.DAT";
  std::filesystem::copy_file(original, data);
  PtyTerminal::Options options = Options();
  options.environment.merge(testing_support::FaultEnvironment(GetParam().fault));
  PtyTerminal terminal(options);
  EditTitleAndSave(terminal);

  const auto exit_code = terminal.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit_code) << terminal.ScreenText();
  EXPECT_EQ(*exit_code, 101);
  EXPECT_EQ(ReadFile(data), ReadFile(original));
  // Nothing half-written is left beside it.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(work()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"MYDATA.DAT"});

  const std::filesystem::path state = home.path() / ".local" / "state" / "dorvak";
  ASSERT_TRUE(std::filesystem::is_directory(state)) << terminal.Output();
  const auto kept = std::filesystem::directory_iterator(state)->path();
  EXPECT_NE(ReadFile(kept).find("\r\nEdited title\r\n"), std::string::npos);
  const std::string& output = terminal.Output();
  EXPECT_NE(output.find("Runtime error 101: disk write error"), std::string::npos) << output;
  EXPECT_NE(output.find("DORVAK could not save C:\\WORK\\MYDATA.DAT."), std::string::npos)
      << output;
  EXPECT_NE(output.find("The assessment is kept in " + kept.string()), std::string::npos)
      << output;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, LateSaveFaultEndToEnd,
    ::testing::Values(
        LateSaveFault{"WriteError", {"write", testing_support::kTemporaryFiles, EIO}},
        LateSaveFault{"QuotaReachedAtClose",
                      {"close", testing_support::kTemporaryFiles, EDQUOT}},
        LateSaveFault{"InputOutputErrorAtClose",
                      {"close", testing_support::kTemporaryFiles, EIO}},
        LateSaveFault{"RenameRefused", {"rename", testing_support::kTemporaryFiles, EIO}}),
    [](const ::testing::TestParamInfo<LateSaveFault>& param_info) { return param_info.param.name; });

// A data file with other names (hard links) is saved into itself, so that
// every name sees the new assessment. Should that copy fail midway, the other
// names must keep the old file whole: the new one is then saved as a file of
// its own under the name that was edited.
TEST_F(EditorEndToEnd, ACopyIntoAHardLinkedFileThatFailsLeavesItsOtherNamesWhole) {
  const std::filesystem::path original = std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT";
  const std::filesystem::path data = work() / "MYDATA.DAT";
  const std::filesystem::path other = work() / "OTHER.DAT";
  // A disk that fails, and a write a security module refuses.
  for (const int error : {EIO, EPERM}) {
    SCOPED_TRACE(error);
    std::filesystem::remove(data);
    std::filesystem::remove(other);
    std::filesystem::copy_file(original, data);
    std::filesystem::create_hard_link(data, other);
    PtyTerminal::Options options = Options();
    // The files opened by that name: the start-up's check, the editor's load,
    // the save's look at the old bytes, then the copy into it (the 4th), which
    // fails; putting the old bytes back opens it once more.
    options.environment.merge(
        testing_support::FaultEnvironment({"write", "*/WORK/MYDATA.DAT", error, 4}));
    PtyTerminal terminal(options);
    EditTitleAndSave(terminal);

    const auto exit_code = terminal.WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(exit_code) << terminal.ScreenText();
    EXPECT_EQ(*exit_code, 0) << terminal.Output();
    EXPECT_EQ(ReadFile(other), ReadFile(original));
    EXPECT_NE(ReadFile(data).find("\r\nEdited title\r\n"), std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(work()))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"MYDATA.DAT", "OTHER.DAT"}));
  }
}

// When the recovery file fails at its close too, no line may point the user
// to it: the stop says that the assessment could not be kept.
TEST_F(EditorEndToEnd, ARecoveryFileThatFailsAtCloseIsNotNamed) {
  const std::filesystem::path original = std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT";
  const std::filesystem::path data = work() / "MYDATA.DAT";
  std::filesystem::copy_file(original, data);
  PtyTerminal::Options options = Options();
  options.environment.merge(testing_support::FaultEnvironment(
      {"close", std::string(testing_support::kTemporaryFiles) + ":*/dorvak/MYDATA-*", EIO}));
  PtyTerminal terminal(options);
  EditTitleAndSave(terminal);

  const auto exit_code = terminal.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit_code) << terminal.ScreenText();
  EXPECT_EQ(*exit_code, 101);
  EXPECT_EQ(ReadFile(data), ReadFile(original));
  const std::filesystem::path state = home.path() / ".local" / "state" / "dorvak";
  EXPECT_TRUE(std::filesystem::is_empty(state));
  const std::string& output = terminal.Output();
  EXPECT_NE(output.find("DORVAK could not save C:\\WORK\\MYDATA.DAT,"), std::string::npos) << output;
  EXPECT_NE(output.find("nor keep the assessment in a recovery file (error 101: disk write error)."),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("The assessment is kept in"), std::string::npos) << output;
}

}  // namespace
