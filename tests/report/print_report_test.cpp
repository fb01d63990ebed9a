#include "report/print_report.h"

#include <gtest/gtest.h>

#include <filesystem>  // for exists
#include <fstream>     // for ofstream, ifstream
#include <iterator>    // for distance, istreambuf_iterator

#include "platform/console.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

using report_test::ActingKeyboard;

// A test PC whose keyboard can act as keys are read, with LPT1 on a host
// path in the test's folder that does not exist yet (a printer off line).
class PrinterDialogueTest : public testing::Test {
 protected:
  PrinterDialogueTest()
      : pc_{test_.console(), keys_,        test_.speaker(), test_.clock(),
            test_.environment(), test_.files(), test_.pc().graphics},
        printer_(test_.drive_c().path() / "lpt1") {
    test_.files().SetDeviceHostPath("LPT1", printer_.string());
  }

  platform::MaybeEnd Print() {
    GraphSpec spec = report_test::SampleSpec(2, 1, 0.6);
    return PrintReport(pc_, "LPT1", "C:\\WORK\\TEST2.DAT", spec, report_test::SampleResults(),
                       place_);
  }
  void BringPrinterOnLine() const { test_.drive_c().Write("lpt1", ""); }
  std::string Printed() const { return test_.drive_c().Read("lpt1"); }

  void ExpectDialogueShown() {
    const char* texts[] = {"The printer does not respond.", "It may be off-line, or turned off.",
                           "  R = Retry", "  Q = Quit", "Select one : "};
    for (int row = 18; row <= 22; ++row) {
      const std::string text = texts[row - 18];
      EXPECT_EQ(test_.Row(row, 20, static_cast<int>(text.size())), text) << test_.ScreenDump();
      EXPECT_EQ(test_.console().At(20, row).fg, 14);
      EXPECT_EQ(test_.console().At(20, row).bg, 0);
    }
  }

  testing_support::TestPc test_;
  ActingKeyboard keys_;
  platform::Pc pc_;
  std::filesystem::path printer_;
  std::string place_;  // where the report went
};

TEST_F(PrinterDialogueTest, RetryUsesThePrinterOnceItComesOnLine) {
  keys_.Key('x').Extended(platform::scan::kUp).Key('R').Key('r', [this] { BringPrinterOnLine(); });
  EXPECT_EQ(Print(), std::nullopt);
  ExpectDialogueShown();
  // Two dialogues, the letter and the arrow: one beep each.
  EXPECT_EQ(test_.speaker().Beeps(), 4);
  EXPECT_EQ(keys_.Remaining(), 0u);
  EXPECT_EQ(place_, printer_.string());
  const std::string printed = Printed();
  EXPECT_EQ(printed.rfind("%!PS-Adobe-1.0\r\n/SumHeadline {(DORVAK 92.7", 0), 0u);
  EXPECT_TRUE(printed.ends_with("\r\nshowpage\r\n"));
  const auto ps = test_.drive_c().Write("report.ps", printed);
  const auto gs = report_test::RunGhostscript(ps);
  EXPECT_EQ(gs.exit_code, 0) << gs.output;
  EXPECT_EQ(gs.pages, 2);
}

// Quitting the dialogue is a normal end that says so once the terminal is
// given back.
platform::ProgramEnd NothingPrinted() {
  platform::ProgramEnd end = platform::NormalEnd();
  end.closing_lines = {"Nothing was printed."};
  return end;
}

TEST_F(PrinterDialogueTest, QuitClearsTheScreenAndSendsNothing) {
  for (const std::uint8_t quit : {'Q', 'q'}) {
    keys_.Key(quit);
    EXPECT_EQ(Print(), NothingPrinted());
    EXPECT_EQ(test_.ScreenDump(), std::string(25, '\n'));
    EXPECT_FALSE(std::filesystem::exists(printer_));
  }
  EXPECT_EQ(test_.speaker().Beeps(), 2);
}

TEST_F(PrinterDialogueTest, APrinterThatRefusesWritesAlsoLeadsToTheDialogue) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test_.files().SetDeviceHostPath("LPT1", "/dev/full");
  keys_.Key('q');
  EXPECT_EQ(Print(), NothingPrinted());
  EXPECT_EQ(test_.speaker().Beeps(), 1);
}

TEST(PrintReportTest, OpeningOrWritingTheChannelFailingIsTheErrorStop) {
  testing_support::TestPc test;
  GraphSpec spec = report_test::SampleSpec(1, 1);
  const GraphResults results = report_test::SampleResults();
  EXPECT_EQ(PrintReport(test.pc(), "\\NODIR\\OUT.PS", "X.DAT", spec, results),
            platform::RuntimeErrorEnd(3));
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // An ordinary file on a full disk: the first line is only buffered, so
  // the failure comes with a later line or the close.
  test.files().MapDrive('F', "/dev");
  const auto end = PrintReport(test.pc(), "F:\\FULL", "X.DAT", spec, results);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->runtime_error);
  EXPECT_NE(end->exit_code, 0);
  EXPECT_EQ(test.speaker().Beeps(), 0);
}

// A report file is written as saves are: a print that fails midway leaves
// the previous report as it was, not a truncated one.
TEST(PrintReportTest, AFailedPrintToAFileKeepsThePreviousReport) {
  testing_support::SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const std::string previous = "%!PS-Adobe-1.0\r\n(the last report)\r\nshowpage\r\n";
  std::ofstream(disk.path() / "REPORT.PS", std::ios::binary) << previous;
  disk.Fill();
  testing_support::TestPc test;
  test.files().MapDrive('D', disk.path().string());
  GraphSpec spec = report_test::SampleSpec(1, 1);
  const auto end = PrintReport(test.pc(), "D:\\REPORT.PS", "X.DAT", spec,
                               report_test::SampleResults());
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->runtime_error);
  std::ifstream kept(disk.path() / "REPORT.PS", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), previous);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 2)
      << "the report and the filler only";
}

}  // namespace
}  // namespace dorvak
