// Printing from the file menu with the real program in a pseudo-terminal.
#include <gtest/gtest.h>

#include <cerrno>      // for EDQUOT
#include <filesystem>  // for exists, directory_iterator
#include <fstream>     // for ofstream
#include <iterator>    // for distance

#include "tests/e2e/file_menu_print.h"
#include "tests/support/io_fault.h"
#include "tests/support/pty_terminal.h"

namespace {

using testing_support::PtyTerminal;

using PrintFromFileMenuTest = testing_support::FileMenuPrintTest;
using testing_support::ReadFile;

TEST_F(PrintFromFileMenuTest, PrintsTheGoldenStreamAndClearsTheScreen) {
  auto terminal = Start({{"DVPRPORT", "OUT.PS"}});
  ChoosePrint(*terminal);
  EXPECT_EQ(terminal->WaitForExit(), 0);
  terminal->Pump(std::chrono::milliseconds(50));
  // The cleared screen, and on the shell's screen the one line that says
  // where the report went.
  std::string screen = terminal->ScreenText();
  const std::string said = "The report went to " + (work_ / "OUT.PS").string() + ".";
  EXPECT_EQ(screen.rfind(said, 0), 0u) << screen;
  EXPECT_EQ(screen.find_first_not_of(" \n", said.size()), std::string::npos) << screen;

  std::string printed = ReadFile(work_ / "OUT.PS");
  std::string golden =
      ReadFile(std::filesystem::path(DORVAK_SOURCE_DIR) / "tests/report/golden/TEST2.PS");
  ASSERT_FALSE(golden.empty());
  // The second line carries the date and time of the run.
  const auto headline = [](std::string& stream) {
    const auto start = stream.find("\r\n") + 2;
    const auto end = stream.find("\r\n", start);
    const std::string line = stream.substr(start, end - start);
    stream.erase(start, end - start);
    return line;
  };
  const std::string printed_headline = headline(printed);
  const std::string golden_headline = headline(golden);
  EXPECT_EQ(printed_headline.substr(0, 26), golden_headline.substr(0, 26));
  EXPECT_EQ(printed_headline.size(), golden_headline.size());
  EXPECT_EQ(printed, golden);
}

// A report file whose close fails (a quota, NFS) was not printed: the
// previous report stays, and no line claims the report went there.
TEST_F(PrintFromFileMenuTest, AReportFileWhoseCloseFailsKeepsThePreviousReport) {
  const std::string previous = "%!PS-Adobe-1.0\r\n(the last report)\r\nshowpage\r\n";
  std::ofstream(work_ / "OUT.PS", std::ios::binary) << previous;
  auto environment = testing_support::FaultEnvironment(
      {"close", testing_support::kTemporaryFiles, EDQUOT});
  environment["DVPRPORT"] = "OUT.PS";
  auto terminal = Start(environment);
  ChoosePrint(*terminal);
  EXPECT_EQ(terminal->WaitForExit(), 101) << terminal->ScreenText();
  terminal->Pump(std::chrono::milliseconds(50));
  const std::string screen = terminal->ScreenText();
  EXPECT_NE(screen.find("Runtime error 101: disk write error"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("The report went to"), std::string::npos) << screen;
  EXPECT_EQ(ReadFile(work_ / "OUT.PS"), previous);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(PrintFromFileMenuTest, WithoutDvprportShowsTheEnvironmentFault) {
  auto terminal = Start({});
  ChoosePrint(*terminal);
  EXPECT_EQ(terminal->WaitForExit(), 0);
  // The message stays readable on the shell's screen after the end.
  EXPECT_TRUE(terminal->WaitForText(
      "Environment fault --\n"
      "Missing or corrupt variable DVPRPORT in the DOS environment.\n"
      "See the DORVAK installation instructions for corrective action."))
      << terminal->ScreenText();
  EXPECT_FALSE(std::filesystem::exists(work_ / "OUT.PS"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(PrintFromFileMenuTest, ARefusedFileShowsItsMessageAtColumn18Row15) {
  struct Case {
    const char* data;
    const char* message;
  };
  const Case cases[] = {
      {"DORVAK92.7\r\nT\r\nS\r\nX\r\n1\r\n1\r\n12\r\n12\r\n250\r\n",
       "  Input for Shift and fractiles is not monotone  "},
      {"DORVAK92.7\r\nT\r\nS\r\nX\r\n1\r\n1.5\r\n0\r\n12\r\n250\r\n",
       "  Input for marginal probability is out of range  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::ofstream(work_ / "TEST2.DAT", std::ios::binary | std::ios::trunc) << c.data;
    auto terminal = Start({{"DVPRPORT", "OUT.PS"}});
    ChoosePrint(*terminal);
    const std::string message = c.message;
    const std::string words = message.substr(2, message.size() - 4);
    ASSERT_TRUE(terminal->WaitForText(words)) << terminal->ScreenText();
    EXPECT_EQ(terminal->Row(15).find(words), 17u + 2u) << terminal->ScreenText();
    // Black on light grey from column 18, the two blanks included.
    for (int column : {18, 18 + static_cast<int>(message.size()) - 1}) {
      EXPECT_EQ(terminal->Cell(column, 15).fg, 0) << column;
      EXPECT_EQ(terminal->Cell(column, 15).bg, 7) << column;
    }
    EXPECT_EQ(terminal->Cell(17, 15).bg, 0);
    EXPECT_EQ(terminal->WaitForExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(work_ / "OUT.PS"));
  }
}

}  // namespace
