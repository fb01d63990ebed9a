/*
 * Writes the summary page to a recording sink, with a fixed clock and sample results, and checks
 * the kept PostScript lines by count, position and exact text. SummaryLines serves the tests that
 * expect success; the last test calls WriteSummaryPage itself with a sink that refuses lines. The
 * sample fields hold distinct values, so a number under the wrong name shows. Counts and indexes
 * follow the page layout, so a line added to the page shifts them.
 */
#include "report/summary_page.h"

#include <gtest/gtest.h>

#include <algorithm>  // for count, find

#include "tests/report/report_fixtures.h"

namespace dorvak {
namespace {

using report_test::RecordingSink;

// The spec comes by value, so changes made while writing, such as the capitals in Xlabel, stay out
// of the caller's copy. A failed write is reported here, yet the lines kept so far are still
// returned.
std::vector<std::string> SummaryLines(GraphSpec spec, const std::string& file_name = "C:\\WORK\\X.DAT",
                                      platform::DateTime now = {1992, 12, 21, 14, 5, 7, 0}) {
  RecordingSink sink;
  platform::FixedClock clock(now);
  EXPECT_EQ(WriteSummaryPage(sink, clock, file_name, spec, report_test::SampleResults()),
            platform::DosError::kNone);
  return sink.lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

constexpr const char* kFootnote =
    "70 150 moveto (*  Because the marginal probability is equal to 1, the unconditional and "
    "conditional estimates are equal.) show";

TEST(SummaryPageTest, OneCurveHasItsBlocksOnlyAndEndsInShowpage) {
  for (const double mp : {1.0, 0.8}) {
    const auto lines = SummaryLines(report_test::SampleSpec(1, mp));
    const bool footnote = mp == 1.0;
    // At probability 1 this makes 16 + 13 + 76 + 1 + 1 = 107 lines, at 0.8 one fewer. The indexes
    // below come from the same sum: 16 opens the second group and 16 + 13 = 29 the third.
    ASSERT_EQ(lines.size(), 16u + 13u + 76u + (footnote ? 1u : 0u) + 1u) << mp;
    EXPECT_EQ(lines[16], "/MPval1 {(" + std::string(mp == 1.0 ? "1" : "0.8") + ")} def");
    EXPECT_EQ(lines[29], "/MuVal1 {(1.5)} def");
    EXPECT_EQ(lines.back(), "showpage");
    EXPECT_EQ(Has(lines, kFootnote), footnote);
    for (const auto& line : lines) {
      // Definitions for curve 2 have names ending in 2, as in /MuVal2 {(1001.5)}, and this string
      // finds them.
      EXPECT_EQ(line.find("2 {("), std::string::npos) << line;
      EXPECT_EQ(line.find("Probability curve"), std::string::npos) << line;
      EXPECT_EQ(line.find("241 640"), std::string::npos) << line;
    }
  }
}

TEST(SummaryPageTest, AsteriskModeAndFootnoteFollowEachCurvesMarginalProbability) {
  struct Case {
    double mp1, mp2;
  };
  // The 0.9999 pair shows that the comparison with 1 is not rounded: just below 1 there is no
  // asterisk, mode or footnote. With both curves at 1 the footnote still comes only once.
  const Case cases[] = {{0.6, 1}, {1, 0.6}, {0.5, 0.5}, {1, 1}, {0.9999, 0.9999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mp1 << " " << c.mp2);
    const auto lines = SummaryLines(report_test::SampleSpec(2, c.mp1, c.mp2));
    const bool one1 = c.mp1 == 1.0, one2 = c.mp2 == 1.0;
    EXPECT_EQ(Has(lines, "70 326 moveto (Unconditional estimates *) show"), one1);
    EXPECT_EQ(Has(lines, "70 326 moveto (Unconditional estimates) show"), !one1);
    EXPECT_EQ(Has(lines, "288 326 moveto (Unconditional estimates *) show"), one2);
    EXPECT_EQ(Has(lines, "288 326 moveto (Unconditional estimates) show"), !one2);
    EXPECT_TRUE(Has(lines, one1 ? "/UncondModeVal1 {(204)} def" : "/UncondModeVal1 {(--------)} def"));
    EXPECT_TRUE(Has(lines, one2 ? "/UncondModeVal2 {(1204)} def" : "/UncondModeVal2 {(--------)} def"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kFootnote), (one1 || one2) ? 1 : 0);
    // The second curve brings 15 lines more and its own 76: 197 in all, or 198 with the footnote.
    EXPECT_EQ(lines.size(), 16u + 13u + 15u + 2 * 76u + ((one1 || one2) ? 1u : 0u) + 1u);
  }
}

TEST(SummaryPageTest, OutputDefinitionsTakeTheirFields) {
  const auto lines = SummaryLines(report_test::SampleSpec(2, 1, 0.5));
  const auto start = std::find(lines.begin(), lines.end(), "/MuVal2 {(1001.5)} def");
  ASSERT_NE(start, lines.end());
  // Curve 2's sample values start from 1000, so its CondF95 is 1000 + 111 = 1111. Its probability
  // of 0.5 puts dashes where the mode 1204 would stand.
  const std::vector<std::string> expected = {
      "/MuVal2 {(1001.5)} def",          "/SigmaVal2 {(1000.5)} def",
      "/CondMeanVal2 {(1101)} def",      "/CondMedianVal2 {(1103)} def",
      "/CondModeVal2 {(1104)} def",      "/CondF95val2 {(1111)} def",
      "/CondF90val2 {(1112)} def",       "/CondF75val2 {(1113)} def",
      "/CondF50val2 {(1114)} def",       "/CondF25val2 {(1115)} def",
      "/CondF10val2 {(1116)} def",       "/CondF05val2 {(1117)} def",
      "/CondSDval2 {(1102)} def",        "/UncondMeanVal2 {(1201)} def",
      "/UncondMedianVal2 {(1203)} def",  "/UncondModeVal2 {(--------)} def",
      "/UncondF95val2 {(1211)} def",     "/UncondF90val2 {(1212)} def",
      "/UncondF75val2 {(1213)} def",     "/UncondF50val2 {(1214)} def",
      "/UncondF25val2 {(1215)} def",     "/UncondF10val2 {(1216)} def",
      "/UncondF05val2 {(1217)} def",     "/UncondSDval2 {(1202)} def",
      "288 542 moveto (OUTPUT:) show",
  };
  EXPECT_EQ(std::vector<std::string>(start, start + 25), expected);
}

TEST(SummaryPageTest, HeadlineAlignsDateAndTimeAndCutsTheFileName) {
  const std::string long_name = "C:\\WORK\\" + std::string(40, 'N') + ".DAT";
  const auto lines =
      SummaryLines(report_test::SampleSpec(1, 1), long_name, {1992, 12, 5, 9, 5, 7, 0});
  // A one-digit day or hour leaves a blank in place of its first digit, which is counted in the 10
  // and 13 spaces.
  EXPECT_EQ(lines[0], "/SumHeadline {(DORVAK 92.7" + std::string(10, ' ') + "5-Dec-1992" +
                          std::string(13, ' ') + "9:05:07)} def");
  // 40 characters of the name, two backslashes doubled: 38 fit after escaping.
  EXPECT_EQ(lines[1], "/InFileName {(C:\\\\WORK\\\\" + std::string(30, 'N') + ")} def");
  EXPECT_EQ(lines[2], "/Xlabel {(MILLIONS OF BARRELS)} def ");
  EXPECT_EQ(lines[5], "/Courier findfont 10 scalefont setfont 300 712 moveto InFileName show ");
  EXPECT_EQ(lines[6], "/Times-Roman findfont 10 scalefont setfont 70 712 moveto SumHeadline show ");
}

TEST(SummaryPageTest, StopsAtTheFirstFailedLine) {
  RecordingSink sink;
  sink.fail_from = 20;
  platform::FixedClock clock;
  GraphSpec spec = report_test::SampleSpec(2, 1, 0.5);
  EXPECT_EQ(WriteSummaryPage(sink, clock, "X.DAT", spec, report_test::SampleResults()),
            platform::DosError::kDeviceWriteFault);
  EXPECT_EQ(sink.lines.size(), 20u);
  EXPECT_EQ(sink.refused, 1);
}

}  // namespace
}  // namespace dorvak
