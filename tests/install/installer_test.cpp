/*
 * Plays whole installations from scripted keys and checks what reached the screen, the speaker and
 * the host folders. A test queues its strokes in keys_ before Run, because Run returns only when
 * the installer ends. The keyboard keeps the screen as it was at each stroke, so ScreenAt finds
 * the dialogue that a given key answered, counted from 0 or back from the last. Two parameterised
 * suites cover the menu rules and the drive checks; the other tests cover screen texts, repeated
 * runs, missing files and runtime errors.
 */
#include <gtest/gtest.h>

#include <filesystem>  // for exists, status, perms
#include <fstream>     // for ifstream
#include <sstream>     // for ostringstream
#include <string>      // for string
#include <vector>      // for vector

#include "platform/console.h"
#include "tests/install/installer_fixture.h"
#include "tests/install/install_steps.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs that the batch file comparison needs. A file that cannot be
// opened gives an empty string and no error, so a missing file shows up as a difference in
// contents.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(InstallerTest, HappyPathCopiesFilesWritesBatchFileAndLauncher) {
  // The strokes are: proceed, source A, destination C, port 5 (COM2), settings accepted, and an
  // arrow for the closing prompt. A letter or digit in a Type text counts as a stroke of its own.
  keys_.Type("1A").Type("C").Type("5").Type("1").Up();
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_TRUE(keys_.Finished());  // the final arrow's scan code is read too
  EXPECT_EQ(Beeps(), 0);

  for (const auto& [name, bytes] : DistributionContents())
    EXPECT_EQ(ReadHostFile(DriveC() / "DORVAK" / name), bytes) << name;
  EXPECT_EQ(fs::status(DriveC() / "DORVAK" / "DV927.EXE").permissions() & fs::perms::all,
            fs::perms(0755));
  // The batch file names the program by its DOS path and clears DVPRPORT after the run. The
  // launcher below needs the host path, and its exec leaves no shell in which to clear anything.
  EXPECT_EQ(ReadHostFile(DriveC() / "DORVAK.BAT"),
            "echo off\r\nSET DVPRPORT=COM2\r\nC:\\DORVAK\\DV927.EXE\r\nSET DVPRPORT=\r\n");
  EXPECT_FALSE(fs::exists(machine_.work() / "_DVTEST.FIL"));

  // The launcher dorvak sits beside the folder DORVAK, so the host file system must tell upper
  // from lower case.
  const fs::path launcher = DriveC() / "dorvak";
  EXPECT_EQ(ReadHostFile(launcher),
            "#!/bin/sh\nDVPRPORT='COM2'\nexport DVPRPORT\nexec '" +
                (DriveC() / "DORVAK" / "DV927.EXE").string() + "' \"$@\"\n");
  EXPECT_EQ(fs::status(launcher).permissions() & fs::perms::all, fs::perms(0755));

  // The screen the last key was pressed on: the install steps, then the
  // settings in the header.
  const platform::Console& done = ScreenAt(-1);
  const auto& steps = install_fixture::InstallStepsAToC();
  for (int row = 13; row <= 22; ++row)
    EXPECT_EQ(Trimmed(done, row), steps[static_cast<std::size_t>(row - 13)]) << "row " << row;
  EXPECT_EQ(Trimmed(done, 11), "");
  EXPECT_EQ(Trimmed(done, 23), "");
  EXPECT_EQ(done.At(1, 13).fg, 14);
  EXPECT_EQ(done.RowText(4, 41, 4), " A: ");
  EXPECT_EQ(done.RowText(6, 41, 4), " C: ");
  EXPECT_EQ(done.RowText(8, 41, 6), " COM2 ");
  EXPECT_EQ(done.At(41, 8).bg, 2);
  EXPECT_EQ(done.At(41, 8).fg, 0);

  // The end clears rows 1 to 24 in the start-up colours.
  EXPECT_EQ(machine_.console().RowText(22), std::string(80, ' '));
  EXPECT_EQ(machine_.console().Colours(), machine_.console().StartupColours());
}

TEST_F(InstallerTest, APasteOfRefusedKeysRingsOnceWithoutWaiting) {
  // The paste holds 180 refused keys and the lone x is one more. Ringing and waiting for each
  // would give 181 beeps and 54300 milliseconds instead of 2 and 300; the final 2 then aborts.
  keys_.Paste(std::string(180, 'x')).Type("x2");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(Beeps(), 2) << "one for the paste, one for the x typed alone";
  EXPECT_EQ(machine_.clock().WaitedMilliseconds(), 300) << "only the lone x waits its tone";
}

TEST_F(InstallerTest, TitleScreenLayoutAndAbort) {
  keys_.Type("x2");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(Beeps(), 1);

  const platform::Console& title = ScreenAt(0);
  EXPECT_EQ(title.RowText(1, 27, 27), "DORVAK 92.7 -- Installation");
  // The screen holds one code page 437 byte per cell; \xCD is the double horizontal line, here
  // across the full width.
  EXPECT_EQ(title.RowText(2), std::string(80, '\xCD'));
  EXPECT_EQ(title.RowText(10), std::string(80, '\xCD'));
  EXPECT_EQ(title.At(1, 2).fg, 10);
  EXPECT_EQ(title.RowText(4, 29, 16), "Source disk     ");
  EXPECT_EQ(title.RowText(6, 24, 21), "Destination disk     ");
  EXPECT_EQ(title.RowText(8, 28, 19), "Printer port       ");
  EXPECT_EQ(title.At(29, 4).fg, 15);
  // The green field for a drive spans columns 41 to 44 and the one for the port 41 to 46, so each
  // pair of checks straddles a right edge.
  EXPECT_EQ(title.At(44, 4).bg, 2);
  EXPECT_EQ(title.At(45, 4).bg, 0);
  EXPECT_EQ(title.At(46, 8).bg, 2);
  EXPECT_EQ(title.At(47, 8).bg, 0);
  EXPECT_EQ(title.RowText(4, 48, 1), "\xBF");
  EXPECT_EQ(title.RowText(5, 48, 20), "\xB3  must be different");
  EXPECT_EQ(title.RowText(6, 48, 1), "\xD9");
  EXPECT_EQ(title.At(48, 5).fg, 14);
  EXPECT_EQ(Trimmed(title, 15),
            "         This installation asks you to provide values for the above");
  EXPECT_EQ(Trimmed(title, 16),
            "         three parameters; then it installs DORVAK on this computer.");
  EXPECT_EQ(Trimmed(title, 18), "         Select one:");
  EXPECT_EQ(Trimmed(title, 20), "         1 = Proceed with installation");
  EXPECT_EQ(Trimmed(title, 21), "         2 = Abort installation");
  EXPECT_EQ(Trimmed(title, 23), "         Pick a number:");
  EXPECT_EQ(title.CursorColumn(), 25);
  EXPECT_EQ(title.CursorRow(), 23);
  EXPECT_EQ(ScreenAt(1).Revision(), title.Revision());  // "x" only beeps

  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(machine_.console().RowText(row), std::string(80, ' ')) << "row " << row;
}

TEST_F(InstallerTest, DialogueScreensShowTheirTexts) {
  // The first 5 picks COM2 in the port menu and the second cancels in the confirm menu, so stroke
  // n is read on the n-th dialogue after the title.
  keys_.Type("1A").Type("C").Type("5").Type("5");
  EXPECT_EQ(Run(), platform::NormalEnd());

  const platform::Console& source = ScreenAt(1);
  EXPECT_EQ(Trimmed(source, 12), "         Source disk");
  EXPECT_EQ(Trimmed(source, 14), "         Enter the letter (A, B, C, ...) of the drive containing");
  EXPECT_EQ(Trimmed(source, 15), "         the source disk (the disk on which DORVAK was delivered).");
  EXPECT_EQ(Trimmed(source, 17), "         Drive letter :");
  EXPECT_EQ(source.At(10, 14).fg, 14);
  EXPECT_EQ(Trimmed(source, 20), "");  // the title's menu is gone

  const platform::Console& destination = ScreenAt(2);
  EXPECT_EQ(Trimmed(destination, 12), "         Destination disk");
  EXPECT_EQ(Trimmed(destination, 15), "         the destination disk (where you want to install DORVAK).");
  EXPECT_EQ(Trimmed(destination, 16), "         This should be the default (start-up) disk.");
  EXPECT_EQ(Trimmed(destination, 18), "         Drive letter :");
  EXPECT_EQ(destination.At(10, 14).fg, 11);

  const platform::Console& port = ScreenAt(3);
  EXPECT_EQ(Trimmed(port, 12), "         Printer port");
  EXPECT_EQ(Trimmed(port, 14), "         Select the port assigned to your PostScript printer:");
  EXPECT_EQ(Trimmed(port, 15), "           1 = LPT1");
  EXPECT_EQ(Trimmed(port, 21), "           7 = COM4");
  EXPECT_EQ(Trimmed(port, 23), "           Pick a number:");
  EXPECT_EQ(port.At(12, 15).fg, 13);

  const platform::Console& confirm = ScreenAt(4);
  EXPECT_EQ(Trimmed(confirm, 14), "         Select one:");
  EXPECT_EQ(Trimmed(confirm, 16), "           1 = Above settings OK - proceed with installation");
  EXPECT_EQ(Trimmed(confirm, 17), "           2 = Modify choice of source disk");
  EXPECT_EQ(Trimmed(confirm, 18), "           3 = Modify choice of destination disk");
  EXPECT_EQ(Trimmed(confirm, 19), "           4 = Modify choice of printer port");
  EXPECT_EQ(Trimmed(confirm, 20), "           5 = Cancel installation");
  EXPECT_EQ(Trimmed(confirm, 22), "           Pick a number :");
  EXPECT_EQ(confirm.At(12, 16).fg, 10);
  EXPECT_EQ(confirm.RowText(8, 41, 6), " COM2 ");
}

// Each script cancels in the confirm menu ("5") at its end.
struct DialogueCase {
  const char* name;
  std::vector<std::string> strokes;  // "<up>" is the up arrow
  // Refused keys in the script; an up arrow counts once although it arrives as two codes.
  int beeps;
  std::string source_field;
  std::string destination_field;
  std::string port_field;
};

void PrintTo(const DialogueCase& c, std::ostream* out) { *out << c.name; }

class DialogueRules : public InstallerTest,
                      public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(DialogueRules, RefusesWithOneBeepAndLeavesTheDestinationUnchanged) {
  const DialogueCase& c = GetParam();
  for (const std::string& stroke : c.strokes) {
    if (stroke == "<up>")
      keys_.Up();
    else
      keys_.Type(stroke);
  }
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_TRUE(keys_.Finished());
  EXPECT_EQ(Beeps(), c.beeps);
  // The last stroke is the 5 read on the confirm menu, when the header shows the final settings;
  // after that the installer clears the screen.
  const platform::Console& last = ScreenAt(-1);
  EXPECT_EQ(last.RowText(4, 41, 4), c.source_field);
  EXPECT_EQ(last.RowText(6, 41, 4), c.destination_field);
  EXPECT_EQ(last.RowText(8, 41, 6), c.port_field);
  // Cancelled before "1": nothing is left on the destination.
  EXPECT_FALSE(fs::exists(machine_.work() / "_DVTEST.FIL"));
  EXPECT_FALSE(fs::exists(DriveC() / "DORVAK"));
  EXPECT_FALSE(fs::exists(DriveC() / "DORVAK.BAT"));
}

// The beep counts can be traced stroke by stroke. In SameLetterRefused, A becomes the source, A
// and a are refused as destination (2 beeps), C is taken and 3 picks LPT3. In
// ArrowOnTitleAndInMenus, the title refuses one arrow, the port menu refuses 8, 0 and an arrow
// before 4 picks COM1, and the confirm menu refuses an arrow and 6: 1 + 3 + 2 = 6.
INSTANTIATE_TEST_SUITE_P(
    Installer, DialogueRules,
    ::testing::Values(
        DialogueCase{"PlainRun", {"1", "A", "C", "1", "5"}, 0, " A: ", " C: ", " LPT1 "},
        DialogueCase{"LowerCaseLetters", {"1", "a", "c", "7", "5"}, 0, " A: ", " C: ", " COM4 "},
        DialogueCase{"SameLetterRefused", {"1", "A", "A", "a", "C", "3", "5"}, 2, " A: ", " C: ",
                     " LPT3 "},
        DialogueCase{"DigitsPunctuationArrowsInDriveDialogue",
                     {"1", "7", ",", "<up>", "A", "<up>", "C", "2", "5"}, 4, " A: ", " C: ",
                     " LPT2 "},
        DialogueCase{"ArrowOnTitleAndInMenus",
                     {"<up>", "1", "A", "C", "8", "0", "<up>", "4", "<up>", "6", "5"}, 6, " A: ",
                     " C: ", " COM1 "},
        DialogueCase{"ModifySourceRefusesDestination",
                     {"1", "A", "C", "1", "2", "c", "a", "5"}, 1, " A: ", " C: ", " LPT1 "},
        DialogueCase{"ModifyDestinationRefusesSource",
                     {"1", "A", "C", "1", "3", "A", "C", "5"}, 1, " A: ", " C: ", " LPT1 "},
        DialogueCase{"ModifyPort", {"1", "A", "C", "1", "4", "5", "5"}, 0, " A: ", " C: ",
                     " COM2 "}),
    [](const ::testing::TestParamInfo<DialogueCase>& param_info) { return param_info.param.name; });

TEST_F(InstallerTest, ConfirmMenuRedrawsOnlyAfterAModifyDialogue) {
  keys_.Type("1A").Type("C").Type("1").Type("9").Type("4").Type("5").Type("5");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(Beeps(), 1);
  // Strokes 0-3 reach the menu; 4 "9" is read on it, 5 "4" on the same
  // unchanged menu, 6 "5" in the port dialogue, 7 "5" on the menu drawn again.
  EXPECT_EQ(ScreenAt(5).Revision(), ScreenAt(4).Revision());
  EXPECT_EQ(Trimmed(ScreenAt(6), 12), "         Printer port");
  const platform::Console& redrawn = ScreenAt(7);
  // Row 12 held the port dialogue's heading, so a blank here shows that the old dialogue was
  // cleared before the menu was drawn.
  EXPECT_EQ(Trimmed(redrawn, 12), "");
  EXPECT_EQ(Trimmed(redrawn, 14), "         Select one:");
  EXPECT_EQ(redrawn.RowText(8, 41, 6), " COM2 ");
}

TEST_F(InstallerTest, SecondRunReportsTheDirectoryAndOverwrites) {
  keys_.Type("1A").Type("C").Type("1").Type("1").Type(" ");
  ASSERT_EQ(Run(), platform::NormalEnd());
  source_.Write("TEST1.DAT", "DORVAK92.7\r\nchanged\r\n");
  keys_.Type("1A").Type("C").Type("2").Type("1").Type(" ");
  EXPECT_EQ(Run(), platform::NormalEnd());

  EXPECT_EQ(Trimmed(ScreenAt(-1), 13), "C:\\DORVAK directory already exists");
  EXPECT_EQ(Trimmed(ScreenAt(-1), 22), "DORVAK installation is complete.  Press any key ...");
  EXPECT_EQ(ReadHostFile(DriveC() / "DORVAK" / "TEST1.DAT"), "DORVAK92.7\r\nchanged\r\n");
  EXPECT_EQ(ReadHostFile(DriveC() / "DORVAK.BAT"),
            "echo off\r\nSET DVPRPORT=LPT2\r\nC:\\DORVAK\\DV927.EXE\r\nSET DVPRPORT=\r\n");
  EXPECT_NE(ReadHostFile(DriveC() / "dorvak").find("DVPRPORT='LPT2'"), std::string::npos);
}

TEST_F(InstallerTest, MissingDistributionFileIsNotedAndTheOthersCopied) {
  fs::remove(source_.path() / "TEST2.DAT");
  // The k answers the note about the missing file and the space the closing prompt, hence -2 and
  // -1 below.
  keys_.Type("1A").Type("C").Type("1").Type("1").Type("k").Type(" ");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_TRUE(keys_.Finished());
  EXPECT_EQ(Beeps(), 1);

  const platform::Console& note = ScreenAt(-2);
  EXPECT_EQ(Trimmed(note, 18),
            "   A:TEST2.DAT  =>  C:\\DORVAK\\TEST2.DAT  ! File missing -- press any key");
  // The path line fills columns 1 to 39 and the note starts at 40, so column 41 has the note's
  // colour and column 4 still has the path's.
  EXPECT_EQ(note.At(41, 18).fg, 15);
  EXPECT_EQ(note.At(4, 18).fg, 14);
  const platform::Console& done = ScreenAt(-1);
  EXPECT_EQ(Trimmed(done, 20), "   A:-READ.ME  =>  C:\\DORVAK\\-READ.ME");
  EXPECT_EQ(done.At(4, 20).fg, 14);  // yellow again after the note
  EXPECT_EQ(Trimmed(done, 22), "DORVAK installation is complete.  Press any key ...");

  EXPECT_FALSE(fs::exists(DriveC() / "DORVAK" / "TEST2.DAT"));
  for (const auto& [name, bytes] : DistributionContents()) {
    if (name != "TEST2.DAT") {
      EXPECT_EQ(ReadHostFile(DriveC() / "DORVAK" / name), bytes) << name;
    }
  }
}

TEST_F(InstallerTest, ReadOnlyDistributionFileCountsAsMissing) {
  // 0444 leaves the file readable, so the note comes from the lacking write permission and not
  // from a failed read.
  fs::permissions(source_.path() / "DORVAK.DOC", fs::perms(0444));
  keys_.Type("1A").Type("C").Type("1").Type("1").Type("k").Type(" ");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(Trimmed(ScreenAt(-2), 19),
            "   A:DORVAK.DOC  =>  C:\\DORVAK\\DORVAK.DOC  ! File missing -- press any key");
  EXPECT_FALSE(fs::exists(DriveC() / "DORVAK" / "DORVAK.DOC"));
}

// A drive check that fails: its line on row 19, the retry prompt below it.
struct CheckCase {
  const char* name;
  const char* strokes;  // up to the failing letter
  std::string failure_line;
  const char* option;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class FailedDriveCheck : public InstallerTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  // The base constructor has already mapped A: as a good source. Here E: points to a folder that
  // is not there, F: to one without write permission, and B: to one whose DV927.EXE is read-only.
  // D: stays unmapped, and C: has no DV927.EXE.
  void SetUp() override {
    machine_.files().MapDrive('E', (DriveC() / "no-such-folder").string());
    machine_.files().MapDrive('F', protected_.path().string());
    fs::permissions(protected_.path(), fs::perms(0555));
    b_.Write("DV927.EXE", "x");
    fs::permissions(b_.path() / "DV927.EXE", fs::perms(0444));
    machine_.files().MapDrive('B', b_.path().string());
  }
  TempFolder protected_;
  TempFolder b_;
};

TEST_P(FailedDriveCheck, ReportsTheDriveAndOffersRetryOrQuit) {
  const CheckCase& c = GetParam();
  for (const char* s = c.strokes; *s != '\0'; ++s) keys_.Type(std::string(1, *s));
  // The x must be refused without redrawing the prompt, and the lower-case q must quit, so the two
  // last screens have the same revision.
  keys_.Type("x").Type("q");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(Beeps(), 2);  // the failed check and the "x"

  const platform::Console& prompt = ScreenAt(-2);
  EXPECT_EQ(Trimmed(prompt, 19), c.failure_line);
  EXPECT_EQ(Trimmed(prompt, 20), "");
  EXPECT_EQ(Trimmed(prompt, 21), "Do what?");
  EXPECT_EQ(Trimmed(prompt, 22), std::string("   R = ") + c.option);
  EXPECT_EQ(Trimmed(prompt, 23), "   Q = quit");
  EXPECT_EQ(Trimmed(prompt, 24), "Pick one :");
  EXPECT_EQ(prompt.At(1, 19).fg, 14);
  EXPECT_EQ(prompt.CursorColumn(), 12);
  EXPECT_EQ(prompt.CursorRow(), 24);
  EXPECT_EQ(ScreenAt(-1).Revision(), prompt.Revision());
  EXPECT_FALSE(fs::exists(DriveC() / "DORVAK"));
}

// The same unmapped D: gives two different messages: as the source it lacks the program, as the
// destination it does not exist. "1AD" gets past the source check with A and fails at the second
// letter.
INSTANTIATE_TEST_SUITE_P(
    Installer, FailedDriveCheck,
    ::testing::Values(
        CheckCase{"SourceUnmapped", "1D", "DORVAK files missing on drive D:",
                  "Reselect source disk"},
        CheckCase{"SourceWithoutProgram", "1C", "DORVAK files missing on drive C:",
                  "Reselect source disk"},
        CheckCase{"SourceProgramReadOnly", "1B", "DORVAK files missing on drive B:",
                  "Reselect source disk"},
        CheckCase{"DestinationUnmapped", "1AD",
                  "Disk D: does not exist (or is write-protected).", "Re-enter destination disk"},
        CheckCase{"DestinationFolderMissing", "1AE",
                  "Disk E: does not exist (or is write-protected).", "Re-enter destination disk"},
        CheckCase{"DestinationWriteProtected", "1AF",
                  "Disk F: does not exist (or is write-protected).", "Re-enter destination disk"}),
    [](const ::testing::TestParamInfo<CheckCase>& param_info) { return param_info.param.name; });

TEST_F(InstallerTest, RetryStartsTheDialogueAgain) {
  // D fails as source (beep 1), r asks for it again and A is accepted; D then fails as destination
  // (beep 2), and R repeats that dialogue alone, so A is not asked for twice. Then come C, port 1
  // and 5 to cancel.
  keys_.Type("1D").Type("r").Type("A").Type("D").Type("R").Type("C").Type("1").Type("5");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(Beeps(), 2);
  const platform::Console& again = ScreenAt(3);  // after "r": the source dialogue anew
  EXPECT_EQ(Trimmed(again, 12), "         Source disk");
  EXPECT_EQ(Trimmed(again, 19), "");
  EXPECT_EQ(again.RowText(4, 41, 4), " D: ");  // the letter stays until a new one is chosen
  EXPECT_EQ(ScreenAt(-1).RowText(4, 41, 4), " A: ");
  EXPECT_EQ(ScreenAt(-1).RowText(6, 41, 4), " C: ");
}

// File operations without their own handling stop the installer with the
// DOS error; what was written before stays.
TEST_F(InstallerTest, BatchFileInWriteProtectedRootStops) {
  keys_.Type("1A").Type("C").Type("1").Type("1");
  // The destination check still passes because C:'s current directory WORK can be written; the
  // root is needed later, when the directory and the batch file are made.
  fs::permissions(DriveC(), fs::perms(0555));  // C:\WORK stays writable
  EXPECT_EQ(Run(), platform::RuntimeErrorEnd(150));
  // Write permission comes back so that the folder's contents can be removed again.
  fs::permissions(DriveC(), fs::perms(0755));
  // The directory could not be made here, and the installer still goes on to the batch file, whose
  // write error ends it. The live console is read because the error end leaves the text standing.
  EXPECT_EQ(Trimmed(machine_.console(), 13), "C:\\DORVAK directory already exists");
  EXPECT_EQ(Trimmed(machine_.console(), 14), "Making batch file C:\\DORVAK.BAT");
  EXPECT_FALSE(fs::exists(DriveC() / "DORVAK.BAT"));
}

TEST_F(InstallerTest, DirectoryThatIsAFileStopsAtTheFirstCopy) {
  machine_.drive_c().Write("DORVAK", "not a folder");
  keys_.Type("1A").Type("C").Type("1").Type("1");
  EXPECT_EQ(Run(), platform::RuntimeErrorEnd(3));
  EXPECT_EQ(Trimmed(machine_.console(), 13), "C:\\DORVAK directory already exists");
  EXPECT_EQ(Trimmed(machine_.console(), 16), "   A:DV927.EXE  =>  C:\\DORVAK\\DV927.EXE");
  // The batch file is written before the copies and the launcher after them, so a stop at the
  // first copy leaves one and not the other.
  EXPECT_TRUE(fs::exists(DriveC() / "DORVAK.BAT"));  // not undone
  EXPECT_FALSE(fs::exists(DriveC() / "dorvak"));
}

}  // namespace
}  // namespace testing_support
