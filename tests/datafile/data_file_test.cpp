/*
 * Exercises the data file from its lines up to a full load and save, on a simulated PC with its
 * own drive, keys, screen, speaker and clock. The reader tests work on text in memory; the load
 * tests write a file, queue the keys a warning waits for, and then compare the values, the beeps
 * and the screen rows. The save tests read the written bytes back and follow a failed save to its
 * recovery file. The signature tests check which first lines are accepted and what a user sees
 * otherwise. Functions that can end the program return an end that tests as true, so ASSERT_FALSE
 * on them means that the call went through.
 */
#include "datafile/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>  // for permissions
#include <iostream>    // for cout
#include <optional>    // for optional
#include <random>      // for mt19937
#include <string>      // for string
#include <vector>      // for vector

#include "datafile/spec_reader.h"
#include "model/parse_number.h"
#include "platform/console.h"
#include "tests/support/child_run.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

using testing_support::TestPc;
namespace fs = std::filesystem;

// The same file that the tests write and read as "WORK/A.DAT" on drive C.
constexpr const char* kFileName = "C:\\WORK\\A.DAT";
// Nine lines: the signature, three texts left empty, the count of curves, then for curve 1 the
// marginal probability 1, the shift 0, F95 1 and F05 2. A second curve adds four more lines in the
// same order.
const std::string kNewFileText = "DORVAK92.7\r\n\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n";

// Lines joined with CR LF, each one ended.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(DataFileReaderTest, FollowsTheTextFileLineRules) {
  struct Case {
    std::string contents;
    std::vector<std::string> lines;  // the next ReadLine(60) results
  };
  // The end of the first line settles the rule for the rest. After CR LF or CR a lone LF is part
  // of the text, so "b\nc" is one line; after a lone LF, CR, LF and CR LF each end a line. Lines
  // of 100 characters come back as 60 and the other 40 are dropped, not handed out as the next
  // line. Reading past the end gives empty lines.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b", "", ""}},
      {"a\rb\r\r\nc", {"a", "b", "", "c", ""}},
      {"a\r\n\nb", {"a", "\nb"}},        // only one LF after CR is skipped
      {"a\r\nb\nc\r\n", {"a", "b\nc", ""}},  // LF alone is ordinary among CR LF lines
      // A first line ended by a lone LF: LF ends lines, and so does CR.
      {"a\nb\nc\n", {"a", "b", "c", ""}},
      {"a\nb\r\nc\rd\n\ne", {"a", "b", "c", "d", "", "e", ""}},
      {std::string(100, 'x') + "\ny\n" + std::string(100, 'z') + "\nw",
       {std::string(60, 'x'), "y", std::string(60, 'z'), "w"}},
      {"ab\x1A" "cd\r\nef\r\n", {"ab", ""}},  // control-Z ends the text
      {"", {"", ""}},
      {std::string(100, 'x') + "\r\ny", {std::string(60, 'x'), "y"}},
  };
  for (const Case& c : cases) {
    DataFileReader reader(c.contents);
    for (const std::string& expected : c.lines) EXPECT_EQ(reader.ReadLine(60), expected);
    // Holds after the last expected line, so text left unread shows up here even when all the
    // lines compared were right.
    EXPECT_TRUE(reader.AtEnd());
  }
}

// A length of 0 keeps no character, yet the line has to be consumed and its end still settles the
// rule for the file. In the second text the second skip passes over "Title\nmore" as one line,
// which leaves nothing to read.
TEST(DataFileReaderTest, ALineSkippedWholeStopsAtTheLineEndOfItsFile) {
  DataFileReader lf("DORVAK92.7\nTitle\n");
  EXPECT_EQ(lf.ReadLine(0), "");
  EXPECT_EQ(lf.ReadLine(60), "Title");
  DataFileReader cr_lf("DORVAK92.7\r\nTitle\nmore\r\n");
  EXPECT_EQ(cr_lf.ReadLine(0), "");
  EXPECT_EQ(cr_lf.ReadLine(0), "");
  EXPECT_TRUE(cr_lf.AtEnd());
}

TEST(DataFileReaderTest, TokensKnowTheirLine) {
  for (const std::string end : {"\r\n", "\n"}) {
    DataFileReader reader("sig" + end + "t" + end + end + " " + end + "  7 x" + end + "abc" + end);
    reader.ReadLine(60);
    reader.ReadLine(60);
    EXPECT_EQ(reader.ReadToken(), "7");
    EXPECT_EQ(reader.token_line(), 5) << (end.size() == 1 ? "LF" : "CR LF");
    EXPECT_EQ(reader.ReadToken(), "abc");
    EXPECT_EQ(reader.token_line(), 6);
  }
}

TEST(DataFileReaderTest, TokensSkipBlanksControlsAndLineEnds) {
  DataFileReader reader(" \t\r\n  12 rest\r\n-3\x01x\r\nnext\r\n   ");
  EXPECT_EQ(reader.ReadToken(), "12");
  // The rest of the line after 12 was dropped, so this token comes from the next line. It ends at
  // the control byte 1, just as it would at a blank.
  EXPECT_EQ(reader.ReadToken(), "-3");
  // A token takes its whole line with it, line end included; otherwise this would return what
  // follows -3.
  EXPECT_EQ(reader.ReadLine(10), "next");
  EXPECT_EQ(reader.ReadToken(), "");
}

struct LoadOutcome {
  platform::MaybeEnd end;
  GraphInput input;
  int warnings = 0;          // each warning beeps once
  std::string warning_row;   // row 24 after the last warning, trimmed
  std::string reading_row;   // row 12
};

// Loads the text through a fresh PC and copies out what the tests compare, since the PC is gone
// when this returns.
LoadOutcome Load(const std::string& contents) {
  TestPc t;
  t.drive_c().Write("WORK/A.DAT", contents);
  // Queued before the load, because each warning waits for a key. Twenty are more than the five
  // warnings that the worst file here gives, and the key pressed is the "k" at the end of the
  // expected warning rows.
  t.keys().Type(std::string(20, 'k'));  // a key for every warning
  LoadOutcome outcome;
  outcome.end = LoadOrDefault(t.pc(), kFileName, outcome.input);
  outcome.warnings = t.speaker().Beeps();
  outcome.warning_row = TrimBlanks(t.Row(24));
  // Takes 22 characters, the length of "Reading input file ...".
  outcome.reading_row = t.Row(12, 29, 22);
  return outcome;
}

GraphInput Defaults() {
  GraphInput input;
  SetDefaultInput(input);
  return input;
}

TEST(SetDefaultInputTest, GivesTheNewAssessment) {
  GraphInput input;
  // Starts from a used input, so that a default which is merely left alone and not set would be
  // noticed.
  input.MainTitle = "old";
  input.CurveCount = 2;
  SetDefaultInput(input);
  EXPECT_EQ(input.MainTitle, "");
  EXPECT_EQ(input.CurveCount, 1);
  // CurveInput lists F95, F05, probability, shift, while the file has probability, shift, F95,
  // F05. Here that is F95 1, F05 2, probability 1 and shift 0.
  EXPECT_EQ(input.Curves[0], (CurveInput{"1", "2", "1", "0"}));
  EXPECT_EQ(input.Curves[1], (CurveInput{"0", "0", "1", "0"}));
  EXPECT_EQ(DataFileText(input), kNewFileText);
}

TEST(LoadTest, ReadsTheNewFileWithoutWarnings) {
  const LoadOutcome loaded = Load(kNewFileText);
  EXPECT_FALSE(loaded.end);
  EXPECT_EQ(loaded.input, Defaults());
  EXPECT_EQ(loaded.warnings, 0);
  EXPECT_EQ(loaded.reading_row, "Reading input file ...");
}

TEST(LoadTest, CutsTitlesAndParametersAndTrimsParameters) {
  // 75 characters in two letters, so the result shows that the first 60 are kept.
  const std::string title75 = std::string(60, 'T') + std::string(15, 'u');
  const LoadOutcome loaded =
      Load(Lines({"DORVAK92.7", title75, "  sub  ", "x", " 2 ", "   0.5   ", "0", "1.2345E+012", "100",
                  "1", "-5", "1", "1.5"}));
  ASSERT_FALSE(loaded.end);
  EXPECT_EQ(loaded.input.MainTitle, std::string(60, 'T'));
  EXPECT_EQ(loaded.input.SubTitle, "  sub  ");  // titles keep their blanks
  EXPECT_EQ(loaded.input.CurveCount, 2);
  // Parameters keep ten characters. "1.2345E+012" has eleven and loses its last digit, which turns
  // the value into 12.345; it still lies below the F05 of 100, so no warning follows.
  EXPECT_EQ(loaded.input.Curves[0], (CurveInput{"1.2345E+01", "100", "0.5", "0"}));
  EXPECT_EQ(loaded.input.Curves[1], (CurveInput{"1", "1.5", "1", "-5"}));
  EXPECT_EQ(loaded.warnings, 0);
}

TEST(LoadTest, WarnsOncePerBadLineAndKeepsTheText) {
  struct Case {
    std::vector<std::string> curve;  // MP, shift, F95, F05
    int warnings;
    std::string last_warning;
  };
  // A text that is no number gives a warning of its own. When it is F95 or F05 the order of shift,
  // F95 and F05 fails as well, which makes two, and the second is the one left on the row. The
  // order is strict: a shift of 5 with an F95 of 5 is refused.
  const Case cases[] = {
      {{"0", "0", "1", "2"}, 0, ""},
      {{"1.5", "0", "1", "2"}, 1, "Illegal marginal probability \"1.5\" - any key to continue ...  k"},
      {{"-0.1", "0", "1", "2"}, 1, "Illegal marginal probability \"-0.1\" - any key to continue ...  k"},
      {{"1", "abc", "1", "2"}, 1, "Illegal Shift parameter \"abc\" - any key to continue ...  k"},
      {{"1", "0", "x y", "2"}, 2, "Non-increasing Shift, F95, F05 - any key to continue ...  k"},
      {{"1", "0", "1", "2,5"}, 2, "Non-increasing Shift, F95, F05 - any key to continue ...  k"},
      {{"1", "5", "5", "10"}, 1, "Non-increasing Shift, F95, F05 - any key to continue ...  k"},
      {{"1", "0", "3", "2"}, 1, "Non-increasing Shift, F95, F05 - any key to continue ...  k"},
  };
  for (const Case& c : cases) {
    const LoadOutcome loaded =
        Load(Lines({"DORVAK92.7", "", "", "", "1", c.curve[0], c.curve[1], c.curve[2], c.curve[3]}));
    ASSERT_FALSE(loaded.end);
    EXPECT_EQ(loaded.warnings, c.warnings) << c.curve[0] << ' ' << c.curve[1];
    if (c.warnings > 0) {
      EXPECT_EQ(loaded.warning_row, c.last_warning);
    }
    // The rejected text stays in the input just as it was read, so a warning does not replace it
    // with a default.
    EXPECT_EQ(loaded.input.Curves[0], (CurveInput{c.curve[2], c.curve[3], c.curve[0], c.curve[1]}));
  }
}

TEST(LoadTest, TheCountDecidesTheSecondCurve) {
  const std::vector<std::string> curve2 = {"0.5", "1", "2", "3"};
  struct Case {
    std::string count;
    int expected_count;
    bool reads_curve2;
  };
  // Any whole number other than 2 means one curve, without a warning. 258 has a low byte of 2, so
  // a count cut down to one byte would wrongly read curve 2; the longer numbers do the same for
  // wider integers, up to 100000 digits.
  const Case cases[] = {
      {"2", 2, true},        {"+2", 2, true},   {"1", 1, false},    {"0", 1, false},
      {"3", 1, false},       {"-2", 1, false},  {"258", 1, false},  {"99999999999", 1, false},
      {"-99999999999999999999", 1, false},   {std::string(100000, '9'), 1, false},
  };
  for (const Case& c : cases) {
    // All thirteen lines are there whatever the count says, so only the count can decide whether
    // curve 2 is read or keeps its defaults.
    const LoadOutcome loaded = Load(Lines({"DORVAK92.7", "", "", "", c.count, "1", "0", "1", "2",
                                          curve2[0], curve2[1], curve2[2], curve2[3]}));
    ASSERT_FALSE(loaded.end) << c.count.substr(0, 20);
    EXPECT_EQ(loaded.input.CurveCount, c.expected_count) << c.count.substr(0, 20);
    EXPECT_EQ(loaded.input.Curves[1], c.reads_curve2 ? (CurveInput{"2", "3", "0.5", "1"})
                                                     : (CurveInput{"0", "0", "1", "0"}));
    EXPECT_EQ(loaded.warnings, 0);
  }
}

// Unlike a bad parameter, a count that is no whole number ends the load. "1.0" counts as malformed
// too, and the megabyte of "x" shows that length does not change the code. The reading message is
// already on the screen by then.
TEST(LoadTest, AMalformedCountStopsWithError106) {
  for (const std::string& count : std::vector<std::string>{"x", "2x", "1.0", "+", "-", "1,", std::string(1 << 20, 'x')}) {
    const LoadOutcome loaded = Load(Lines({"DORVAK92.7", "t", "s", "x", count, "1", "0", "1", "2"}));
    ASSERT_TRUE(loaded.end) << count.substr(0, 10);
    EXPECT_EQ(*loaded.end, platform::RuntimeErrorEnd(106));
    EXPECT_EQ(loaded.reading_row, "Reading input file ...");
  }
}

// A file that passes the signature but is huge: a 256 MiB title line and a
// 256 MiB tail after the lines used, loaded by a child with 64 MiB to spare.
TEST(LoadTest, AHugeFileIsReadInBoundedMemory) {
  TestPc t;
  constexpr long kHuge = 256L << 20;
  testing_support::WriteSparseFile(
      (t.work() / "A.DAT").string(),
      {{"DORVAK92.7\r\nT", kHuge}, {"\r\nSub\r\nUnits\r\n1\r\n1\r\n0\r\n10\r\n20\r\n", kHuge}});
  // The child reports through its exit code: 0 for the right values, 1 when the load ended, 2 when
  // a value is wrong.
  const int exit_code = testing_support::RunInChild(
      [&] {
        GraphInput input;
        if (LoadOrDefault(t.pc(), kFileName, input)) return 1;
        // The title is the "T" and the first 59 zero bytes of the hole behind it, 60 characters in
        // all.
        const bool read = input.MainTitle == "T" + std::string(59, '\0') && input.SubTitle == "Sub" &&
                          input.CurveCount == 1 && input.Curves[0].F05Text == "20";
        return read ? 0 : 2;
      },
      testing_support::ChildLimits{{}, 64L << 20});
  EXPECT_EQ(exit_code, 0);
}

TEST(LoadTest, OddFilesLoadWithWarningsAndNeverCrash) {
  struct Case {
    const char* what;
    std::string contents;
    int warnings;
  };
  // A fixed seed, so the junk is the same bytes on each run and a failure can be repeated.
  std::mt19937 random(927);
  std::string junk(4096, '\0');
  for (char& c : junk) c = static_cast<char>(random() % 256);
  junk[700] = '\r';  // so that some of it lands on the count line
  // Five warnings fit four empty parameter lines and one complaint about their order. An empty
  // count does not stop the load as "x" does; it gives one curve. The megabyte of ones is cut to
  // 1111111111, a valid number but no probability, hence its single warning.
  const Case cases[] = {
      {"LF-only lines", "DORVAK92.7\n\n\n\n1\n1\n0\n1\n2\n", 0},
      // No line end after the signature's: everything is line 2.
      {"one LF line after the signature", "DORVAK92.7\r\nT\n1\n1\n0\n1\n2\n", 5},
      {"a control-Z inside a line", "DORVAK92.7\r\nTit\x1Ale\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n", 5},
      {"a 1 MB title line", "DORVAK92.7\r\n" + std::string(1 << 20, 'x') + "\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n", 0},
      {"a 1 MB parameter line", Lines({"DORVAK92.7", "", "", "", "1", std::string(1 << 20, '1'), "0", "1", "2"}), 1},
      {"only the signature", "DORVAK92.7\r\n", 5},
      {"an empty file", "", 5},
  };
  for (const Case& c : cases) {
    const LoadOutcome loaded = Load(c.contents);
    EXPECT_FALSE(loaded.end) << c.what;
    EXPECT_EQ(loaded.warnings, c.warnings) << c.what;
    EXPECT_EQ(loaded.input.CurveCount, 1) << c.what;
    EXPECT_LE(loaded.input.MainTitle.size(), kTitleLength);
    for (const CurveInput& curve : loaded.input.Curves)
      for (const std::string* text : {&curve.MPText, &curve.ShiftText, &curve.F95Text, &curve.F05Text})
        EXPECT_LE(text->size(), kParameterLength) << c.what;
  }
  // Control-Z ends the text in the middle of the title, and what stands before it is kept.
  EXPECT_EQ(Load("DORVAK92.7\r\nTit\x1Ale\r\n").input.MainTitle, "Tit");
  // Binary junk either loads (the count line happens to be a number) or
  // stops with 106; it never crashes or hangs.
  const LoadOutcome loaded = Load("DORVAK92.7\r\n" + junk);
  if (loaded.end) {
    EXPECT_EQ(*loaded.end, platform::RuntimeErrorEnd(106));
  }
}

// The count of 1 leaves the last four lines unread, so they are not in the input and the save does
// not bring them back: loading and saving such a file shortens it from thirteen lines to nine.
TEST(LoadTest, CurveCountOneWithExtraLinesSavesNineLines) {
  TestPc t;
  t.drive_c().Write("WORK/A.DAT", Lines({"DORVAK92.7", "Oil", "Basin", "MMbbl", "1", "0.8", "10", "50",
                                         "400", "1", "0", "7", "9"}));
  GraphInput input;
  ASSERT_FALSE(LoadOrDefault(t.pc(), kFileName, input));
  EXPECT_EQ(input.Curves[1], (CurveInput{"0", "0", "1", "0"}));
  ASSERT_FALSE(SaveDataFile(t.pc(), kFileName, input));
  EXPECT_EQ(t.drive_c().Read("WORK/A.DAT"),
            Lines({"DORVAK92.7", "Oil", "Basin", "MMbbl", "1", "0.8", "10", "50", "400"}));
}

TEST(LoadOrDefaultTest, AMissingFileGivesTheDefaultsWithoutAMessage) {
  TestPc t;
  GraphInput input;
  // Must be gone after the call: a missing file resets the whole input and does not count as a
  // failure.
  input.MainTitle = "left over";
  EXPECT_FALSE(LoadOrDefault(t.pc(), "C:\\WORK\\NONE.DAT", input));
  EXPECT_EQ(input, Defaults());
  // Twenty-five empty rows, so not even the reading message was shown.
  EXPECT_EQ(t.ScreenDump(), std::string(25, '\n'));
  EXPECT_EQ(t.speaker().Beeps(), 0);
}

TEST(SaveTest, WritesNineOrThirteenLinesAndReadsBack) {
  TestPc t;
  GraphInput input = Defaults();
  input.MainTitle = "Undiscovered oil";
  input.CurveCount = 2;
  // F95 5, F05 50, probability 0.4, shift 1; the file below has them as 0.4, 1, 5, 50.
  input.Curves[1] = CurveInput{"5", "50", "0.4", "1"};
  ASSERT_FALSE(SaveDataFile(t.pc(), kFileName, input));
  EXPECT_EQ(t.drive_c().Read("WORK/A.DAT"),
            Lines({"DORVAK92.7", "Undiscovered oil", "", "", "2", "1", "0", "1", "2", "0.4", "1", "5", "50"}));
  GraphInput loaded;
  ASSERT_FALSE(LoadOrDefault(t.pc(), kFileName, loaded));
  EXPECT_EQ(loaded, input);

  // Curve 2 stays in memory but reaches the file only with two curves.
  input.CurveCount = 1;
  // Saves over the thirteen-line file, so lines of the longer text that survived at its end would
  // show.
  ASSERT_FALSE(SaveDataFile(t.pc(), kFileName, input));
  EXPECT_EQ(t.drive_c().Read("WORK/A.DAT"),
            Lines({"DORVAK92.7", "Undiscovered oil", "", "", "1", "1", "0", "1", "2"}));
}

// A file written on Linux, its lines ended by LF alone, reads as its CR LF
// twin everywhere a data file is read, and a save writes CR LF again.
TEST(LineFeedFileTest, ReadsAsItsCrLfTwinAndSavesCrLf) {
  const std::vector<std::string> lines = {"DORVAK92.7", "Oil", "Basin A", "Barrels", "2",
                                          "0.8", "0", "12", "250", "0.5", "1", "5", "50"};
  std::string cr_lf, lf;
  for (const std::string& line : lines) {
    cr_lf += line + "\r\n";
    lf += line + "\n";
  }
  // The signature check is tried on text in memory here and on an open file at the end of the
  // test; both have to accept the LF.
  EXPECT_TRUE(HasSignature(std::string_view(lf)));

  const LoadOutcome twin = Load(cr_lf);
  const LoadOutcome loaded = Load(lf);
  ASSERT_FALSE(loaded.end);
  EXPECT_EQ(loaded.warnings, 0) << loaded.warning_row;
  EXPECT_EQ(loaded.input, twin.input);
  EXPECT_EQ(loaded.input.SubTitle, "Basin A");
  // Compares with the CR LF text although the input came from the LF one: the line ends of the
  // source are not remembered.
  EXPECT_EQ(DataFileText(loaded.input), cr_lf);

  GraphSpec spec_of_lf, spec_of_cr_lf;
  ASSERT_FALSE(ReadSpecText(lf, spec_of_lf));
  ASSERT_FALSE(ReadSpecText(cr_lf, spec_of_cr_lf));
  EXPECT_EQ(spec_of_lf, spec_of_cr_lf);
  // Two specs left at their defaults would also be equal, so one value from the very last line
  // shows that the text was read to its end.
  EXPECT_EQ(spec_of_lf.Curves[1].F05, 50);

  TestPc t;
  t.drive_c().Write("WORK/A.DAT", lf);
  GraphSpec spec_from_disk;
  ASSERT_FALSE(ReadSpec(t.pc().files, kFileName, spec_from_disk));
  EXPECT_EQ(spec_from_disk, spec_of_cr_lf);
  auto file = t.pc().files.OpenRead(kFileName);
  ASSERT_TRUE(file);
  EXPECT_TRUE(HasSignature(*file));
}

// A save that fails keeps the stop with its code, leaves the old file, and
// first keeps the assessment in a recovery file named after the terminal is
// given back.
TEST(SaveTest, AFailedSaveStopsButKeepsTheAssessmentInARecoveryFile) {
  struct Case {
    const char* what;
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"read-only file", "C:\\WORK\\A.DAT", 5},
      {"read-only folder", "C:\\LOCKED\\A.DAT", 150},
      {"full disk", "F:\\A.DAT", 101},
      {"missing folder", "C:\\NOWHERE\\A.DAT", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPc t;
    std::optional<testing_support::SmallDisk> disk;
    // Only this case needs a disk of its own, mounted as drive F. Where the system refuses the
    // mount the case is passed over with a note and the others still run.
    if (std::string(c.what) == "full disk") {
      disk.emplace();
      if (!disk->mounted()) {
        std::cout << "[  SKIPPED ] full disk: " << disk->refusal() << "\n";
        continue;
      }
      t.files().MapDrive('F', disk->path().string());
      disk->Fill();
    }
    // Written and made read-only in every case, so the check further down that it still says
    // "previous" holds for all four.
    const auto path = t.drive_c().Write("WORK/A.DAT", "previous");
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(t.drive_c().path() / "LOCKED");
    fs::permissions(t.drive_c().path() / "LOCKED", fs::perms(0555));
    // Lies inside drive C so that the recovery file can be read back through the same drive as the
    // data file.
    const fs::path state = t.drive_c().path() / "state";
    t.environment().Set("XDG_STATE_HOME", state.string());
    GraphInput input = Defaults();
    input.MainTitle = "Edited title";

    const platform::MaybeEnd end = SaveDataFile(t.pc(), c.name, input);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->runtime_error);
    // The code is that of the save that failed; keeping the recovery file successfully does not
    // clear it.
    EXPECT_EQ(end->exit_code, c.code);
    EXPECT_EQ(t.drive_c().Read("WORK/A.DAT"), "previous");

    // The clock stands at 21 December 1992, 14:05:07.
    const fs::path kept = state / "dorvak" / "A-19921221-140507.DAT";
    EXPECT_EQ(t.drive_c().Read(fs::relative(kept, t.drive_c().path()).string()), DataFileText(input));
    // Exactly read and write for the owner, and the folder below is open to the owner alone. The
    // mask leaves out bits beyond the nine permission bits, such as a set-group bit passed down
    // from a parent folder.
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(state / "dorvak").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(end->closing_lines,
              (std::vector<std::string>{"DORVAK could not save " + std::string(c.name) + ".",
                                        "The assessment is kept in " + kept.string()}));
  }
}

TEST(SaveTest, ASecondFailedSaveInTheSameSecondGetsItsOwnRecoveryFile) {
  TestPc t;
  t.environment().Set("HOME", (t.drive_c().path() / "home").string());  // no XDG_STATE_HOME
  // The clock stands still, so both saves ask for the same name. The first takes it, and the
  // second must add "-2" and not overwrite the assessment kept before.
  for (const char* suffix : {"", "-2"}) {
    const platform::MaybeEnd end = SaveDataFile(t.pc(), "C:\\NOWHERE\\B.DAT", Defaults());
    ASSERT_TRUE(end);
    const fs::path kept = t.drive_c().path() / "home" / ".local" / "state" / "dorvak" /
                          ("B-19921221-140507" + std::string(suffix) + ".DAT");
    EXPECT_EQ(end->closing_lines.back(), "The assessment is kept in " + kept.string());
    EXPECT_TRUE(fs::exists(kept));
  }
  // With neither variable set there is no folder for a recovery file. The exit code stays the 3 of
  // the save itself, and the closing lines give both failures.
  t.environment().Unset("HOME");
  const platform::MaybeEnd nowhere = SaveDataFile(t.pc(), "C:\\NOWHERE\\B.DAT", Defaults());
  ASSERT_TRUE(nowhere);
  EXPECT_EQ(nowhere->exit_code, 3);
  EXPECT_EQ(nowhere->closing_lines,
            (std::vector<std::string>{"DORVAK could not save C:\\NOWHERE\\B.DAT,",
                                      "nor keep the assessment in a recovery file (error 3: path not found)."}));
}

TEST(CheckSignatureTest, AcceptsOnlyTheExactFirstLine) {
  struct Case {
    std::string contents;
    bool valid;
  };
  // The first line has to match to the letter: a blank before or after it, small letters or one
  // digit more are refused. It may end at CR LF, a lone LF, control-Z or the end of the file.
  const Case cases[] = {
      {"DORVAK92.7\r\nrest", true}, {"DORVAK92.7", true},        {"DORVAK92.7\x1A junk", true},
      {"DORVAK92.7 \r\n", false},   {"dorvak92.7\r\n", false},   {"DORVAK92.6\r\n", false},
      {"DORVAK92.7\n\n", true},     {"DORVAK92.77\r\n", false},  {"", false},
      {"DORVAK92.7 \n", false},     {"DORVAK92.7\n\r", true},
      {" DORVAK92.7\r\n", false},   {std::string(100000, 'D'), false},
  };
  for (const Case& c : cases) {
    TestPc t;
    t.drive_c().Write("WORK/A.DAT", c.contents);
    auto file = t.files().OpenRead(kFileName);
    ASSERT_TRUE(file);
    t.keys().Type("no").Return();
    EXPECT_EQ(CheckSignature(t.pc(), *file), c.valid) << c.contents.substr(0, 20);
    // Three keys were queued: "n", "o" and RETURN. A valid file takes none of them; a wrong one
    // waits for RETURN and uses up the two letters on the way.
    EXPECT_EQ(t.keys().Remaining(), c.valid ? 3u : 0u);
    EXPECT_EQ(t.speaker().Beeps(), c.valid ? 0 : 1);
  }
}

TEST(CheckSignatureTest, ExplainsAWrongFile) {
  TestPc t;
  t.drive_c().Write("WORK/A.DAT", "DORVAK92.6\r\n");
  auto file = t.files().OpenRead(kFileName);
  ASSERT_TRUE(file);
  // Queued first, because the check waits for RETURN once its message is up.
  t.keys().Return();
  EXPECT_FALSE(CheckSignature(t.pc(), *file));
  const char* expected[] = {
      "This file exists, but is not a valid DORVAK data file; or its version",
      "number is not compatible with the present release of DORVAK.",
      "",
      "Find the correct data file name and try again.",
      "Or create a new data file using this version of DORVAK.",
      "",
      "RETURN to continue...",
  };
  // The message fills rows 12 to 18. Blanks at the end of each row are cut, so an empty line of
  // the message compares as an empty text.
  for (int i = 0; i < 7; ++i) {
    std::string row = t.Row(12 + i);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, expected[i]) << "row " << 12 + i;
  }
}

}  // namespace
}  // namespace dorvak
