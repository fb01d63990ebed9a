// The whole report stream for the sample files, byte for byte, and every
// report through Ghostscript.
#include <gtest/gtest.h>

#include <fstream>  // for ifstream, ofstream
#include <sstream>  // for ostringstream

#include "report/print_command.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

const std::filesystem::path kGoldenDir = std::filesystem::path(DORVAK_SOURCE_DIR) / "tests/report/golden";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Prints a data file as the print command does, with the test PC's clock
// (21 December 1992, 14:05:07), and returns the stream.
std::string PrintedStream(testing_support::TestPc& test, const std::string& data,
                          const std::string& name = "CASE.DAT") {
  test.drive_c().Write("WORK/" + name, data);
  test.environment().Set("DVPRPORT", "OUT.PS");
  const platform::ProgramEnd end = PrintCommand(test.pc(), "C:\\WORK\\" + name);
  EXPECT_EQ(end.exit_code, 0) << test.ScreenDump();
  EXPECT_FALSE(end.runtime_error);
  return test.drive_c().Read("WORK/OUT.PS");
}

void ExpectTwoCleanPages(const testing_support::TestPc& test) {
  const auto gs = report_test::RunGhostscript(test.work() / "OUT.PS");
  EXPECT_EQ(gs.exit_code, 0) << gs.output;
  EXPECT_EQ(gs.output.find("Error"), std::string::npos) << gs.output;
  EXPECT_EQ(gs.pages, 2) << gs.output;
}

TEST(GoldenReportTest, SampleFilesGiveTheirGoldenStreams) {
  // TEST1: one curve, MP 0.8. TEST2: curve 1 with MP 1, curve 2 with 0.6.
  for (const char* sample : {"TEST1", "TEST2"}) {
    SCOPED_TRACE(sample);
    testing_support::TestPc test;
    const std::string data = ReadFile(std::filesystem::path(DORVAK_SOURCE_DIR) / "dist" /
                                      (std::string(sample) + ".DAT"));
    ASSERT_FALSE(data.empty());
    const std::string stream = PrintedStream(test, data, std::string(sample) + ".DAT");
    const std::filesystem::path golden = kGoldenDir / (std::string(sample) + ".PS");
    if (std::getenv("DORVAK_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << stream;

    std::vector<std::string> lines, expected;
    ASSERT_TRUE(report_test::SplitCrLf(stream, lines)) << "every line ends in CR LF";
    ASSERT_TRUE(report_test::SplitCrLf(ReadFile(golden), expected)) << golden;
    ASSERT_FALSE(expected.empty()) << golden;
    for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
      const std::string got = i < lines.size() ? lines[i] : "<missing>";
      const std::string want = i < expected.size() ? expected[i] : "<missing>";
      EXPECT_EQ(got, want) << "line " << i + 1;
    }
    EXPECT_EQ(stream, ReadFile(golden));
    ExpectTwoCleanPages(test);
  }
}

TEST(GoldenReportTest, AwkwardInputsStillGiveTwoCleanPages) {
  const std::string cases[] = {
      // Parentheses and backslashes in the titles, one curve certain.
      "DORVAK92.7\r\nGas (dry) \\ wet) ((\r\n\\\r\nbillion m3 (bcm)\r\n1\r\n1\r\n0\r\n0.5\r\n"
      "2\r\n",
      // Tiny amounts and a negative shift: scaled up, curve points below 0.
      "DORVAK92.7\r\n\r\n\r\n\r\n2\r\n0.3\r\n-0.00002\r\n0.00001\r\n0.00005\r\n1\r\n0\r\n"
      "0.00002\r\n0.00003\r\n",
      // Amounts far apart: a sentinel-sized spread.
      "DORVAK92.7\r\nWide\r\n\r\nunits\r\n1\r\n0.01\r\n0\r\n1\r\n1E+30\r\n",
      // Control bytes in the titles: the end-of-job mark, ESC, TAB and DEL.
      "DORVAK92.7\r\nEnd of job \x04 here\r\nESC \x1b[0m and\ttab\r\nDEL \x7f units\r\n1\r\n0.8\r\n"
      "0\r\n12\r\n250\r\n",
  };
  for (const std::string& data : cases) {
    SCOPED_TRACE(data);
    testing_support::TestPc test;
    const std::string stream = PrintedStream(test, data);
    std::vector<std::string> lines;
    ASSERT_TRUE(report_test::SplitCrLf(stream, lines));
    EXPECT_EQ(lines.front(), "%!PS-Adobe-1.0");
    EXPECT_EQ(lines.back(), "showpage");
    for (const std::string& line : lines)
      for (const char ch : line)
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 32 && ch != 127) << "control byte in " << line;
    EXPECT_EQ(stream.find("nan"), std::string::npos);
    EXPECT_EQ(stream.find("inf"), std::string::npos);
    ExpectTwoCleanPages(test);
  }
}

}  // namespace
}  // namespace dorvak
