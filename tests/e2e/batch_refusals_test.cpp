// Every refusal of the batch forms as the user reads it: one line on
// standard error that names the file, the line or field, and what to do,
// with its exit code and nothing on standard output.
#include <gtest/gtest.h>

#include <sys/stat.h>  // for mkfifo

#include <filesystem>  // for create_directory, copy_file, permissions
#include <string>      // for string
#include <vector>      // for vector

#include "tests/support/program_run.h"
#include "tests/support/sample_home.h"
#include "tests/support/test_names.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;

// One row of the table below: a command line and the complete answer expected to it. The name
// becomes the test's name through WordsAsName, so two rows must not give the same one.
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  // In this table 1 means the data was read and refused, 2 a command line that cannot be carried
  // out as given, 3 an input that cannot be opened or holds text where a number belongs, and 4 an
  // output that cannot be written.
  int exit_code;
  std::string line;  // without "dv927: " and the line end
};

// ~/WORK (C:\WORK) holds the samples and a file for each fault.
class BatchRefusals : public testing::TestWithParam<Refusal>,
                      protected testing_support::SampleHome {
 protected:
  // GoogleTest builds a new fixture for every row, so each case starts with the whole set of
  // files, whichever one it uses. SampleHome is a base and is ready before this body runs, which
  // lets it use home_ and work_.
  BatchRefusals() {
    const std::string head = "DORVAK92.7\r\nT\r\nS\r\nX\r\n";
    home_.Write("WORK/BADNUM.DAT", head + "1\r\n1\r\n0\r\nabc\r\n20\r\n");
    // Text in place of the count ends with 3, while the number 3 in COUNT.DAT is readable but out
    // of range and ends with 1.
    home_.Write("WORK/BADCOUNT.DAT", "DORVAK92.7\nT\nS\nX\nzz\n");
    home_.Write("WORK/COUNT.DAT", head + "3\r\n");
    // The shift 0 is below F95 30, but F95 is not below F05 20; the message names all three lines,
    // 7 to 9.
    home_.Write("WORK/MONO.DAT", head + "1\r\n1\r\n0\r\n30\r\n20\r\n");
    // A blank line between the curves: the line named is the file's own.
    home_.Write("WORK/MP.DAT", "DORVAK92.7\nT\nS\nX\n2\n1\n0\n1\n2\n\n1.5\n0\n1\n2\n");
    // The amounts rise as they should, -30, -20, -10, so the order check has nothing to refuse;
    // what remains is that F05 is not above 0.
    home_.Write("WORK/NEG.DAT", head + "1\r\n1\r\n-30\r\n-20\r\n-10\r\n");
    // Only the version in the first line differs from the other files' 92.7; the curve itself, 0,
    // 1, 2, is in order.
    home_.Write("WORK/OLD.DAT", "DORVAK92.6\r\nT\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n");
    // The amounts are in order and F05 is positive, so the negative shift is the only thing for
    // --aggregate to refuse.
    home_.Write("WORK/SHIFT.DAT", head + "1\r\n1\r\n-5\r\n1\r\n2\r\n");
    // The folder carries the extension because the argument FOLDER is looked up as FOLDER.DAT.
    fs::create_directory(work_ / "FOLDER.DAT");
    ::mkfifo((work_ / "PIPE.DAT").c_str(), 0600);
    fs::copy_file(work_ / "TEST1.DAT", work_ / "G.PNG");  // a data file of an image's name
    fs::copy_file(work_ / "TEST1.DAT", work_ / "LOCKED.DAT");
    // Taken away after the copy, for owner, group and others alike. The expected error 5 depends
    // on an account that mode bits bind, which root is not.
    fs::permissions(work_ / "LOCKED.DAT", fs::perms::none);
  }
};

// Runs once for each row. The three checks are EXPECTs, so a wrong exit code still shows the text
// that came with it.
TEST_P(BatchRefusals, SaysWhereAndHowToMendItOnOneLine) {
  const Refusal& c = GetParam();
  const ProgramResult run = RunDv927(c.args);
  EXPECT_EQ(run.exit_code, c.exit_code);
  // Equality with the whole stream, not a search in it: a second line, a missing line end or a
  // changed word fails the case.
  EXPECT_EQ(run.err, "dv927: " + c.line + "\n");
  EXPECT_EQ(run.out, "");
}

// Begins at the colon so that a row puts its own output path in front: "nope/g.png" gives
// "nope/g.png: the folder nope does not exist; ...". The rows that use it must therefore all write
// into nope.
const std::string kMissingFolder =
    ": the folder nope does not exist; make it (mkdir -p nope) or give a path in a folder that "
    "exists";

INSTANTIATE_TEST_SUITE_P(
    Faults, BatchRefusals,
    testing::Values(
        Refusal{"a folder", {"--estimates", "FOLDER"}, 3,
                "C:\\WORK\\FOLDER.DAT: is a folder, not a data file; name a data file in it"},
        Refusal{"a named pipe", {"--print", "PIPE", "--output", "p.ps"}, 3,
                "C:\\WORK\\PIPE.DAT: is not a regular file (a pipe or a device); only regular "
                "files are data files"},
        Refusal{"an unreadable file", {"--estimates", "LOCKED"}, 3,
                "C:\\WORK\\LOCKED.DAT: Runtime error 5: file access denied; give yourself leave "
                "to read it (chmod u+r)"},
        Refusal{"a missing file", {"--graph", "g.png", "MISSING"}, 3,
                "C:\\WORK\\MISSING.DAT: Runtime error 2: file not found; check the name (a DOS "
                "name gets .DAT; a host path needs a /)"},
        Refusal{"a drive not mapped", {"--estimates", "Q:X"}, 3,
                "Q:X.DAT: Runtime error 152: drive not ready; map the drive letter to a folder "
                "in DORVAK_DRIVES (D=/path)"},
        Refusal{"a number that is not one", {"--estimates", "BADNUM"}, 3,
                "C:\\WORK\\BADNUM.DAT: curve 1, line 8: Illegal F95 parameter \"abc\", not a "
                "number (Runtime error 106: invalid numeric format); write a number there"},
        Refusal{"a count that is not a number", {"--aggregate", "BADCOUNT"}, 3,
                "C:\\WORK\\BADCOUNT.DAT: line 5: Illegal number of curves \"zz\", not a number "
                "(Runtime error 106: invalid numeric format); write 1 or 2 there"},
        Refusal{"a count out of range", {"--estimates", "COUNT"}, 1,
                "C:\\WORK\\COUNT.DAT: line 5: Input for number of curves is out of range (3); "
                "write 1 or 2 there"},
        Refusal{"not monotone", {"--print", "MONO", "--output", "m.ps"}, 1,
                "C:\\WORK\\MONO.DAT: curve 1, lines 7 to 9: Input for Shift and fractiles is not "
                "monotone (Shift 0, F95 30, F05 20); the shift must be below F95, and F95 below "
                "F05"},
        Refusal{"an MP out of range", {"--estimates", "MP"}, 1,
                "C:\\WORK\\MP.DAT: curve 2, line 11: Input for marginal probability is out of "
                "range (1.5); give a probability above 0 and at most 1"},
        Refusal{"no positive axis", {"--estimates", "NEG"}, 1,
                "C:\\WORK\\NEG.DAT: Input amounts leave no positive axis to plot; give a curve "
                "an F05 above 0"},
        Refusal{"not a data file", {"--estimates", "OLD"}, 1,
                "C:\\WORK\\OLD.DAT: This file exists, but is not a valid DORVAK data file; or "
                "its version number is not compatible with the present release of DORVAK. Its "
                "first line must be DORVAK92.7; find the correct data file name and try again"},
        Refusal{"a device name", {"--estimates", "lpt1"}, 1,
                "C:\\WORK\\LPT1.DAT: conflicts with a reserved DOS name (AUX, CON, NUL, PRN, "
                "COM1 to COM4, LPT1 to LPT3); give the data file another name"},
        Refusal{"a tiny play chance", {"--aggregate", "TEST1", "--play", "1E-300", "TEST2", "--xlabel", "X"}, 1,
                "C:\\WORK\\TEST2.DAT: curve 1's marginal probability 1 is above its play's "
                "chance 1e-300 (play 1); give the play a chance of at least that, or --mp "
                "given-play to read MP as a chance given the play"},
        Refusal{"a shift below 0 in a total", {"--aggregate", "SHIFT"}, 1,
                "C:\\WORK\\SHIFT.DAT: curve 1's shift -5 is below 0, and a total takes a "
                "quantity that does not exist as 0; give it a shift of 0 or more"},
        Refusal{"an empty list", {"--aggregate", "--files-from", "/dev/null"}, 2,
                "--aggregate: the list names no data file; give each data file's name on a "
                "line of its own"},
        Refusal{"an image into a missing folder", {"--graph", "nope/g.png", "TEST1"}, 4,
                "nope/g.png" + kMissingFolder},
        Refusal{"a vector image into a missing folder", {"--graph", "nope/g.svg", "TEST1"}, 4,
                "nope/g.svg" + kMissingFolder},
        Refusal{"a report into a missing folder", {"--print", "TEST1", "--output", "nope/r.ps"},
                4, "nope/r.ps" + kMissingFolder},
        Refusal{"a pdf into a missing folder", {"--print", "TEST1", "--output", "nope/r.pdf"}, 4,
                "nope/r.pdf" + kMissingFolder},
        Refusal{"a total's report into a missing folder",
                {"--aggregate", "TEST1", "--print", "--output", "nope/t.ps"}, 4,
                "nope/t.ps" + kMissingFolder},
        Refusal{"a report into a file's folder", {"--print", "TEST1", "--output", "TEST2.DAT/r.ps"},
                4, "TEST2.DAT/r.ps: TEST2.DAT is not a folder; give a path in a folder"},
        Refusal{"a report over its data file", {"--print", "TEST1", "--output", "TEST1.DAT"}, 2,
                "--output TEST1.DAT is the data file itself; give the report another path"},
        Refusal{"an image over its data file", {"--graph", "G.PNG", "G.PNG"}, 2,
                "--graph G.PNG is the data file itself; give the image another name"}),
    [](const auto& param_info) { return testing_support::WordsAsName(param_info.param.name); });

}  // namespace
