/*
 * Checks the print command from data file to report, and the reader beneath it, on a test PC with
 * its own drive, environment, console and speaker. Files take one of three ways: unreadable ones
 * end in a runtime error, unacceptable values give a message, a beep and a normal end, and good
 * ones become a PostScript report on the port named by DVPRPORT. Most tests point that port at a
 * file, so they can see whether anything was sent. The reader tests call ReadSpecFromFile directly
 * and inspect what it returns.
 */
#include "report/print_command.h"

#include <gtest/gtest.h>

#include <filesystem>  // for exists
#include <iterator>    // for distance
#include <string>      // for string
#include <vector>      // for vector

#include "console/console_conventions.h"
#include "platform/console.h"
#include "tests/support/child_run.h"
#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

// The DOS name of the file that the tests write through drive_c as WORK/CASE.DAT; the two must
// stay in step.
constexpr const char* kFileName = "C:\\WORK\\CASE.DAT";

// Adds the signature and three text lines, so a case begins at the curve count. After it each
// curve gives MP, shift, F95 and F05, one to a line.
std::string DataFile(const std::string& count_and_curves) {
  return "DORVAK92.7\r\nTitle\r\nSubtitle\r\nUnits\r\n" + count_and_curves;
}

// A digit at the given decimal place, written out in full: 0.000...0d.
std::string Decimal(int place, char digit) {
  // Places count from 1, since place - 1 zeros are written: Decimal(3, '5') is 0.005.
  return "0." + std::string(static_cast<std::size_t>(place - 1), '0') + digit;
}

// DVPRPORT names a file on the test drive, so a report that was sent shows up as OUT.PS.
platform::ProgramEnd PrintFile(testing_support::TestPc& test, const std::string& contents) {
  test.drive_c().Write("WORK/CASE.DAT", contents);
  test.environment().Set("DVPRPORT", "OUT.PS");
  return PrintCommand(test.pc(), kFileName);
}

TEST(PrintCommandTest, RefusesFilesItCannotPrintWithAMessageAndExitZero) {
  struct Case {
    const char* name;
    std::string curves;
    std::string message;
  };
  // Two faults in one file fix the order of the checks: MP 0 wins over a shift equal to F95, and a
  // bad curve 1 is refused before the unreadable word in curve 2 could cause a runtime error. With
  // the amounts missing, shift and F95 both read as 0 and are not in rising order. The amounts
  // -30, -20 and -10 do rise, and fail only for want of an axis above 0.
  const Case cases[] = {
      {"MP 0", "1\r\n0\r\n0\r\n12\r\n250\r\n", "  Input for marginal probability is out of range  "},
      {"MP above 1", "1\r\n1.01\r\n0\r\n12\r\n250\r\n",
       "  Input for marginal probability is out of range  "},
      {"curve 2 MP 0 after a good curve 1", "2\r\n1\r\n0\r\n12\r\n250\r\n0\r\n0\r\n12\r\n250\r\n",
       "  Input for marginal probability is out of range  "},
      {"shift equal to F95", "1\r\n1\r\n12\r\n12\r\n250\r\n",
       "  Input for Shift and fractiles is not monotone  "},
      {"F95 equal to F05", "1\r\n1\r\n0\r\n250\r\n250\r\n",
       "  Input for Shift and fractiles is not monotone  "},
      {"MP checked before the order", "1\r\n0\r\n12\r\n12\r\n250\r\n",
       "  Input for marginal probability is out of range  "},
      {"curve 1 refused before curve 2 is read", "2\r\n0\r\n0\r\n12\r\n250\r\nbad\r\n",
       "  Input for marginal probability is out of range  "},
      {"a missing curve reads as zeros", "1\r\n1\r\n", "  Input for Shift and fractiles is not monotone  "},
      {"count 3", "3\r\n1\r\n0\r\n12\r\n250\r\n", "  Input for number of curves is out of range  "},
      {"count 0", "0\r\n", "  Input for number of curves is out of range  "},
      {"count missing", "", "  Input for number of curves is out of range  "},
      {"negative amounts", "1\r\n1\r\n-30\r\n-20\r\n-10\r\n",
       "  Input amounts leave no positive axis to plot  "},
      {"a curve that ends below 0", "1\r\n0.001\r\n-100\r\n-99\r\n1\r\n",
       "  Input amounts leave no positive axis to plot  "},
      // Long decimals reach amounts no field of the editor can hold: scaling
      // F05 2E-300 up would carry the shift -1E10 past the largest real.
      {"amounts too far apart to scale",
       "2\r\n1\r\n-1E10\r\n" + Decimal(301, '5') + "\r\n" + Decimal(300, '1') + "\r\n1\r\n0\r\n" +
           Decimal(300, '1') + "\r\n" + Decimal(300, '2') + "\r\n",
       "  Input amounts differ too much in size to scale  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new PC for each case, so that screen, beep count and drive start afresh.
    testing_support::TestPc test;
    EXPECT_EQ(PrintFile(test, DataFile(c.curves)), platform::NormalEnd());
    // Row takes the row first and At the column first, so these checks all look at row 15, column
    // 18.
    EXPECT_EQ(test.Row(15, 18, static_cast<int>(c.message.size())), c.message) << test.ScreenDump();
    EXPECT_EQ(test.console().At(18, 15).fg, 0);
    EXPECT_EQ(test.console().At(18, 15).bg, 7);
    EXPECT_EQ(test.console().CursorColumn(), 1);
    EXPECT_EQ(test.console().CursorRow(), 18);
    // The reverse colours of the message must not outlast it.
    EXPECT_EQ(test.console().Colours(), test.console().StartupColours());
    EXPECT_EQ(test.speaker().Beeps(), 1);
    // A refused file leaves no report, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(test.work() / "OUT.PS"));
  }
}

// Unlike refused values, these faults end the program with an error: 2 for the missing file, 106
// for a malformed number. The count has to be whole, so 1.0 is malformed there, though MP may have
// decimals.
TEST(PrintCommandTest, AFileThatCannotBeReadIsTheErrorStop) {
  struct Case {
    const char* name;
    std::string contents;  // empty: no file
    platform::ProgramEnd end;
  };
  const Case cases[] = {
      {"no file", "", platform::RuntimeErrorEnd(2)},
      {"count not a whole number", DataFile("1.0\r\n1\r\n0\r\n12\r\n250\r\n"),
       platform::RuntimeErrorEnd(106)},
      {"number not a number", DataFile("1\r\n1\r\n0\r\ntwelve\r\n250\r\n"),
       platform::RuntimeErrorEnd(106)},
      {"number with text glued on", DataFile("1\r\n1\r\n0\r\n12mb\r\n250\r\n"),
       platform::RuntimeErrorEnd(106)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestPc test;
    test.environment().Set("DVPRPORT", "OUT.PS");
    if (!c.contents.empty()) test.drive_c().Write("WORK/CASE.DAT", c.contents);
    EXPECT_EQ(PrintCommand(test.pc(), kFileName), c.end);
    EXPECT_FALSE(std::filesystem::exists(test.work() / "OUT.PS"));
  }
}

TEST(ReadSpecFromFileTest, ReadsEachNumberAsATokenAndCutsTitles) {
  testing_support::TestPc test;
  const std::string long_title(90, 'T');
  // Text after a number is ignored when a blank parts the two, as in "2 curves", whereas 12mb is
  // an error. A blank line before a number is skipped, and the last line needs no line end.
  test.drive_c().Write("WORK/CASE.DAT",
                       "DORVAK92.7\r\n" + long_title + "\r\nSub\r\nbarrels\r\n  2 curves\r\n"
                       "1\r\n0 (no shift)\r\n\r\n  5000\t\r\n1.2345E+006\r\n"
                       "0.5\r\n-100\r\n20000\r\n400000");
  GraphSpec spec;
  // No value means that the file was read; otherwise the result is the end the program comes to.
  ASSERT_EQ(ReadSpecFromFile(test.pc(), kFileName, spec), std::nullopt) << test.ScreenDump();
  EXPECT_EQ(spec.Title, long_title.substr(0, 80));
  EXPECT_EQ(spec.Subtitle, "Sub");
  EXPECT_EQ(spec.CurveCount, 2);
  // The largest F05, 1234500, is in millions; Xlabel keeps its case here.
  EXPECT_EQ(spec.Xlabel, "MILLION barrels");
  // Chances stay as they were, while the amounts of both curves are divided by the same million:
  // shift -100 becomes -0.0001 and F05 400000 becomes 0.4.
  EXPECT_DOUBLE_EQ(spec.Curves[0].MP, 1);
  EXPECT_DOUBLE_EQ(spec.Curves[0].Shift, 0);
  EXPECT_DOUBLE_EQ(spec.Curves[0].F95, 0.005);
  EXPECT_DOUBLE_EQ(spec.Curves[0].F05, 1.2345);
  EXPECT_DOUBLE_EQ(spec.Curves[1].MP, 0.5);
  EXPECT_DOUBLE_EQ(spec.Curves[1].Shift, -0.0001);
  EXPECT_DOUBLE_EQ(spec.Curves[1].F95, 0.02);
  EXPECT_DOUBLE_EQ(spec.Curves[1].F05, 0.4);
}

// A file that passes the signature but is huge: a 256 MiB title line and a
// 256 MiB tail after the lines used. The reader keeps only what it uses, in
// bounded memory: the child has 64 MiB to spare.
TEST(ReadSpecFromFileTest, AHugeFileIsReadInBoundedMemory) {
  testing_support::TestPc test;
  constexpr long kHuge = 256L << 20;
  // Each piece is a text and the length of the hole after it, which reads back as zero bytes. The
  // title is therefore a T and zeros, and the check below expects it cut to 80 characters.
  testing_support::WriteSparseFile((test.work() / "CASE.DAT").string(),
                                   {{"DORVAK92.7\r\nT", kHuge},
                                    {"\r\nSub\r\nUnits\r\n1\r\n1\r\n0\r\n10\r\n20\r\n", kHuge}});
  // The memory limit is put on a child process, not on the test run itself. Its exit code tells
  // the failures apart: 1 for a file that was refused, 2 for wrong values.
  const int exit_code = testing_support::RunInChild(
      [&] {
        GraphSpec spec;
        if (ReadSpecFromFile(test.pc(), kFileName, spec)) return 1;
        const bool read = spec.Title == "T" + std::string(79, '\0') && spec.Subtitle == "Sub" &&
                          spec.CurveCount == 1 && spec.Curves[0].F05 == 20;
        return read ? 0 : 2;
      },
      testing_support::ChildLimits{{}, 64L << 20});
  EXPECT_EQ(exit_code, 0);
}

// Tokens are bounded too: a count of a million digits saturates as it
// always did, while a number that is not a number stops as before.
TEST(ReadSpecFromFileTest, LongTokensKeepTheirMeaning) {
  // Here prints says whether the read succeeds; the test stops short of printing.
  struct Case {
    const char* what;
    std::string mp;
    bool prints;
  };
  // 100,000 leading zeros still give MP 1 and a long fraction still reads as a number, while an
  // exponent or a letter after thousands of digits ends in error 106.
  const Case cases[] = {
      {"leading zeros", std::string(100000, '0') + "1", true},
      {"long fraction", "0." + std::string(100000, '5'), true},
      {"exponent past the bound", "1." + std::string(5000, '0') + "E0", false},
      {"letter past the bound", std::string(5000, '1') + "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestPc test;
    test.drive_c().Write("WORK/CASE.DAT", DataFile("1\r\n" + c.mp + "\r\n0\r\n10\r\n20\r\n"));
    GraphSpec spec;
    const platform::MaybeEnd end = ReadSpecFromFile(test.pc(), kFileName, spec);
    EXPECT_EQ(end, c.prints ? platform::MaybeEnd() : platform::MaybeEnd(platform::RuntimeErrorEnd(106)));
  }
}

TEST(PrintCommandTest, WithoutDvprportShowsTheEnvironmentFaultAndSendsNothing) {
  // An unset variable and an empty one must be treated alike.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    testing_support::TestPc test;
    test.drive_c().Write("WORK/CASE.DAT", DataFile("1\r\n0.8\r\n0\r\n12\r\n250\r\n"));
    if (value) test.environment().Set("DVPRPORT", value);
    SetReverseColours(test.pc(), 4);  // whatever the screen before left set
    // Puts nine characters at the top left; finding blanks there afterwards proves that the screen
    // was cleared.
    test.console().Write("menu text");
    // The fault is reported on the screen alone: the program still ends normally.
    EXPECT_EQ(PrintCommand(test.pc(), kFileName), platform::NormalEnd());
    EXPECT_EQ(test.Row(1, 1, 9), "         ");
    EXPECT_EQ(test.console().At(1, 1).bg, 0);  // cleared in the plain colours
    EXPECT_EQ(test.Row(12, 30, 20), "Preparing output ...");
    EXPECT_EQ(test.console().At(30, 12).fg, 10);
    EXPECT_EQ(test.console().At(30, 12).bg, 0);
    EXPECT_EQ(test.Row(15, 1, 20), "Environment fault --");
    EXPECT_EQ(test.Row(16, 1, 60), "Missing or corrupt variable DVPRPORT in the DOS environment.");
    EXPECT_EQ(test.Row(17, 1, 63),
              "See the DORVAK installation instructions for corrective action.");
    EXPECT_EQ(test.console().At(1, 15).fg, 10);
    EXPECT_EQ(test.console().CursorRow(), 19);
    EXPECT_EQ(test.speaker().Beeps(), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(test.work()),
                            std::filesystem::directory_iterator()),
              1);  // the data file alone
  }
}

TEST(PrintCommandTest, PrintsOnTheFirstTenCharactersOfDvprportAndClearsTheScreen) {
  testing_support::TestPc test;
  test.drive_c().Write("WORK/CASE.DAT", DataFile("1\r\n0.8\r\n0\r\n12\r\n250\r\n"));
  // Cut after ten characters this is OUTPUT.PSX, the name under which the report must be found.
  test.environment().Set("DVPRPORT", "OUTPUT.PSXYZ");
  const platform::ProgramEnd end = PrintCommand(test.pc(), kFileName);
  EXPECT_EQ(end.exit_code, 0);
  EXPECT_FALSE(end.runtime_error);
  // Where the report went is said once the terminal is given back.
  EXPECT_EQ(end.closing_lines,
            std::vector<std::string>{"The report went to " + (test.work() / "OUTPUT.PSX").string() +
                                     "."});
  // Twenty-five empty rows, each ending in a line feed.
  EXPECT_EQ(test.ScreenDump(), std::string(25, '\n'));
  EXPECT_EQ(test.speaker().Beeps(), 0);
  const std::string report = test.drive_c().Read("WORK/OUTPUT.PSX");
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // report begins.
  EXPECT_EQ(report.rfind("%!PS-Adobe-1.0\r\n", 0), 0u);
  EXPECT_TRUE(report.ends_with("\r\nshowpage\r\n"));
}

}  // namespace
}  // namespace dorvak
