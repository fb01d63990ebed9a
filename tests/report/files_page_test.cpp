// The pages that list the files of a total: one page per 48 rows, every
// text escaped, long names cut from the front, a failed line stops them.
#include <gtest/gtest.h>

#include <algorithm>  // for count_if
#include <string>     // for string
#include <vector>     // for vector

#include "report/files_page.h"
#include "tests/report/report_fixtures.h"

namespace {

using dorvak::FilesPageRow;
using dorvak::WriteFilesPages;

// The names are short enough to print uncut and end in .DAT, which the page test relies on to
// count rows; odd rows carry a play text, even ones an empty one.
std::vector<FilesPageRow> Rows(int n) {
  std::vector<FilesPageRow> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back({"C:\\P" + std::to_string(i) + ".DAT", i % 2 ? "1 (0.3)" : "", 1, 0.25, 1, 2,
                    3, 2.5, 0.625});
  return rows;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int Count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

TEST(FilesPage, TakesAPageForEachFortyEightRows) {
  struct Case {
    int rows, pages;
  };
  // Both sides of the page limit: 48 rows fill one page, 49 need a second, and 97, being 2 x 48 +
  // 1, a third. No rows still give one page.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{48, 1}, Case{49, 2}, Case{97, 3}}) {
    report_test::RecordingSink sink;
    platform::FixedClock clock;
    ASSERT_EQ(WriteFilesPages(sink, clock, "T", "MMBO", Rows(c.rows)), platform::DosError::kNone);
    EXPECT_EQ(Count(sink.lines, "showpage"), c.pages) << c.rows;
    EXPECT_EQ(Count(sink.lines, ".DAT) show"), c.rows) << c.rows;
    EXPECT_EQ(Count(sink.lines, "of " + std::to_string(c.pages) + ") show"), c.pages) << c.rows;
  }
}

TEST(FilesPage, EscapesItsTextsAndCutsLongNamesFromTheFront) {
  std::vector<FilesPageRow> rows = Rows(1);
  rows[0].file_name = "C:\\A(1).DAT";
  rows.push_back(Rows(1)[0]);
  // The name has 3 + 60 + 9 = 72 characters, twice the 36 that are printed.
  rows[1].file_name = "C:\\" + std::string(60, 'D') + "\\LAST.DAT";
  report_test::RecordingSink sink;
  platform::FixedClock clock;
  WriteFilesPages(sink, clock, "Sum (all)", "MMBO", rows);
  // In the output a backslash is doubled and a parenthesis gets one in front; the C++ literal
  // doubles each backslash again.
  EXPECT_EQ(Count(sink.lines, "(C:\\\\A\\(1\\).DAT) show"), 1);
  EXPECT_EQ(Count(sink.lines, "(Sum \\(all\\)) show"), 1);
  // 36 characters: "...", then the last 33 of the name.
  EXPECT_EQ(Count(sink.lines, "(..." + std::string(24, 'D') + "\\\\LAST.DAT) show"), 1);
}

TEST(FilesPage, StopsAtTheFirstLineThatFails) {
  report_test::RecordingSink sink;
  sink.fail_from = 5;
  platform::FixedClock clock;
  EXPECT_EQ(WriteFilesPages(sink, clock, "T", "U", Rows(200)),
            platform::DosError::kDeviceWriteFault);
  // The 200 rows would fill five pages, so a single refused line shows that the writer gave up at
  // once.
  EXPECT_EQ(sink.refused, 1);
}

}  // namespace
