// The progress line of a long --aggregate: on a terminal it shows, updates
// in place and is gone when the run ends; in a pipe, or with --quiet,
// nothing is said.
#include <gtest/gtest.h>

#include <chrono>  // for seconds
#include <string>  // for string
#include <vector>  // for vector

#include "tests/support/program_run.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/sample_home.h"

namespace {

using namespace std::chrono_literals;

// A Monte Carlo total long enough to be told: a few seconds.
const std::vector<std::string> kLongRun = {"--aggregate", "TEST1",  "TEST2", "--xlabel=MMBOE",
                                           "--method",    "montecarlo", "--samples", "20000000",
                                           "--format",    "csv"};

class AggregateProgress : public testing::Test, protected testing_support::SampleHome {
 protected:
  testing_support::PtyTerminal::Options InATerminal(std::vector<std::string> extra = {}) const {
    std::vector<std::string> argv = {DV927_PATH};
    argv.insert(argv.end(), kLongRun.begin(), kLongRun.end());
    argv.insert(argv.end(), extra.begin(), extra.end());
    return {argv, work_, {{"HOME", home_.path().string()}}, 100, 30};
  }
};

TEST_F(AggregateProgress, ShowsOnATerminalAndIsErasedAtTheEnd) {
  testing_support::PtyTerminal t(InATerminal());
  ASSERT_TRUE(t.WaitForText("of 20,000,000 samples drawn", 60s)) << t.ScreenText();
  EXPECT_TRUE(t.WaitForText("dv927: total 1 of 2: ", 1s)) << t.ScreenText();
  ASSERT_EQ(t.WaitForExit(120s), 0);
  t.Pump(100ms);
  // The table stands where the line was, and nothing of the line is left.
  EXPECT_EQ(t.ScreenText().find("samples drawn"), std::string::npos) << t.ScreenText();
  EXPECT_NE(t.ScreenText().find("TEST1"), std::string::npos) << t.ScreenText();
}

TEST_F(AggregateProgress, IsQuietWithQuiet) {
  testing_support::PtyTerminal t(InATerminal({"--quiet"}));
  EXPECT_FALSE(t.WaitForText("samples drawn", 4s)) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(120s), 0);
}

TEST_F(AggregateProgress, IsAbsentInAPipe) {
  const testing_support::ProgramResult run = RunDv927(kLongRun);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("TEST1"), std::string::npos);
}

TEST_F(AggregateProgress, AFileTooWideForAnyTotalIsRefusedByName) {
  home_.Write("WORK/WIDE.DAT", "DORVAK92.7\r\nW\r\n\r\nMMBOE\r\n1\r\n1\r\n0\r\n12\r\n1.7E38\r\n");
  const testing_support::ProgramResult run =
      RunDv927({"--aggregate", "TEST1", "WIDE", "--xlabel=MMBOE"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("WIDE.DAT: curve 1 spreads too far for a total"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

}  // namespace
