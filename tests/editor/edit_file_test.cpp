/*
 * Plays whole editing sessions from scripted keys on a virtual PC, then checks the end EditFile
 * returns, the screen it leaves and the file on the virtual drive. Keys are queued first, and Run
 * then feeds them to the editor until it ends or the script runs dry. A false Run() therefore
 * means the editor was still waiting for a key, and its screen can be inspected at that point. The
 * PC lives as long as one test, so a second Run finds the files the first one left.
 */
#include "editor/edit_file.h"

#include <gtest/gtest.h>

#include <filesystem>  // for exists
#include <optional>    // for optional

#include "platform/pictures/graphics_device.h"
#include "platform/host/hang_up_rescue.h"
#include "tests/editor/editor_fixture.h"

namespace dorvak {
namespace {

class EditFileTest : public ::testing::Test {
 protected:
  // The program's end, or nothing when the script ran out first.
  std::optional<platform::ProgramEnd> Run(platform::Pc& on) {
    try {
      return EditFile(on, kName);
    } catch (const platform::KeyScriptExhausted&) {
      return std::nullopt;
    }
  }
  std::optional<platform::ProgramEnd> Run() { return Run(test.pc()); }
  platform::ScriptedKeyboard& keys() { return test.keys(); }
  std::string DataFile() const { return test.drive_c().Read("WORK/MYDATA.DAT"); }
  bool DataFileExists() const { return std::filesystem::exists(test.work() / "MYDATA.DAT"); }

  // Must name the same file that DataFile and DataFileExists look up under the virtual drive C.
  static constexpr const char* kName = "C:\\WORK\\MYDATA.DAT";
  testing_support::TestPc test;
};

TEST_F(EditFileTest, StartsOnTheLabellingFormInsideTheFrame) {
  // Unusual colours beforehand, so that the black background checked on row 25 can come only from
  // a reset.
  test.console().SetColours({14, 1, true});
  EXPECT_FALSE(Run());
  // 18 characters of label, 2 blocks, 3 spaces and the 18-character path make 41; 39 blanks fill
  // the row to 80.
  EXPECT_EQ(test.Row(1), "  Editing file :  \xDB\xDB   C:\\WORK\\MYDATA.DAT" + std::string(39, ' '));
  for (int column : {1, 45, 80}) {
    EXPECT_EQ(test.console().At(column, 1).bg, 3);
    EXPECT_EQ(test.console().At(column, 24).bg, 3);
  }
  EXPECT_EQ(test.console().At(3, 1).fg, 0);
  // In the PC character set, bytes 18, 19, 1B and 1A are the up, down, left and right arrows, and
  // 11 with D9 draws the Enter key's sign.
  EXPECT_EQ(test.Row(24, 1, 69),
            " Controls : \xDB \x18 \x19 \x1B \x1A \x11\xD9 PgUp  PgDn  TAB  BackSpace  ESC  "
            "CTRL-Y  DEL");
  EXPECT_EQ(test.Row(2), std::string(80, ' '));
  EXPECT_EQ(test.Row(25), std::string(80, ' '));
  EXPECT_EQ(test.console().At(1, 25).bg, 0);  // the text mode reset the colours
  EXPECT_EQ(test.Row(3, 40, 21), "Graph labelling input");
  // The forms work in screen rows 3 to 23. The cursor is read in screen coordinates, so row 4
  // below is the window's second row.
  EXPECT_EQ(test.console().CurrentWindow(), (platform::Window{1, 3, 80, 23}));
  EXPECT_EQ(std::make_pair(test.console().CursorColumn(), test.console().CursorRow()),
            std::make_pair(19, 4));
}

TEST_F(EditFileTest, EscapeThenExitOnANewAssessmentWritesTheNineLineFile) {
  keys().Escape().Type("X");
  EXPECT_EQ(Run(), platform::NormalEnd());
  // The version line, three empty titles, the curve count 1, then curve 1's four values. A second
  // curve would add four more lines.
  EXPECT_EQ(DataFile(), "DORVAK92.7\r\n\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n");
}

TEST_F(EditFileTest, QuitAfterEditsLeavesTheDiskAsItWas) {
  keys().Type("Oil").PageDown().Code(KeyClear).Type("0.5").Escape().Type("Q");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_FALSE(DataFileExists());

  // Quitting must also leave an existing file alone, byte for byte; this time the menu gets a
  // small q.
  const std::string old = "DORVAK92.7\r\nOld\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n";
  test.drive_c().Write("WORK/MYDATA.DAT", old);
  keys().Type("New").Escape().Type("q");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(DataFile(), old);
}

// While the forms hold unsaved edits a hang-up keeps them; once the editor
// has ended, by its exit menu or otherwise, nothing is armed: a signal then
// ends the program as it would have, and no stale rescue writes a file.
TEST_F(EditFileTest, TheHangUpRescueIsArmedOnlyWhileTheEditorRuns) {
  // Puts HOME inside the test's own drive, where the last check looks for the rescue folder.
  test.environment().Set("HOME", test.drive_c().path().string());
  // One way out drops the edits and the other saves them; both must disarm the rescue.
  for (const char* leave : {"Q", "X"}) {
    SCOPED_TRACE(leave);
    keys().Type("Unsaved").Escape().Type(leave);
    EXPECT_EQ(Run(), platform::NormalEnd());
    EXPECT_FALSE(platform::RescueArmed());
    EXPECT_TRUE(platform::RunRescue().empty());
  }
  // Ended by the script running out mid-form: the same.
  keys().Type("Unsaved");
  // Here the editor is left by an exception, so the disarming has to happen during unwinding too.
  EXPECT_FALSE(Run());
  EXPECT_FALSE(platform::RescueArmed());
  EXPECT_TRUE(platform::RunRescue().empty());
  EXPECT_FALSE(std::filesystem::exists(test.drive_c().path() / ".local" / "state" / "dorvak"));
}

// A rescue runs once: the signal that follows its end finds it disarmed.
TEST(HangUpRescue, RunsOnceAndIsDisarmedAfter) {
  int runs = 0;
  const platform::HangUpRescue rescue([&runs] {
    ++runs;
    return std::vector<std::string>{"kept"};
  });
  EXPECT_TRUE(platform::RescueArmed());
  EXPECT_EQ(platform::RunRescue(), std::vector<std::string>{"kept"});
  // The rescue object is still in scope, so it was RunRescue that disarmed it, not the object's
  // destruction.
  EXPECT_FALSE(platform::RescueArmed());
  EXPECT_TRUE(platform::RunRescue().empty());
  EXPECT_EQ(runs, 1);
}

TEST_F(EditFileTest, ReturnToEditingKeepsTheEditsAndStartsOnTheMainTitle) {
  const auto edit_and_return = [&] {
    // Leaves from the numeric form, so starting again on the main title is a real change of form
    // and not just where the cursor stood.
    keys().Type("Oil").Return().PageDown().Code(KeyClear).Type("0.5").Escape().Type("e");
  };
  edit_and_return();
  EXPECT_FALSE(Run());
  EXPECT_EQ(test.Row(4, 19, 4), "Oil ");
  EXPECT_EQ(test.Row(3, 40, 21), "Graph labelling input");
  EXPECT_EQ(std::make_pair(test.console().CursorColumn(), test.console().CursorRow()),
            std::make_pair(19, 4));

  // The same road, then through the numeric form again and save.
  edit_and_return();
  // The first Run ended without saving, so this one starts from the defaults and needs the same
  // edits typed again.
  keys().PageDown().Escape().Type("x");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(DataFile(), "DORVAK92.7\r\nOil\r\n\r\n\r\n1\r\n0.5\r\n0\r\n1\r\n2\r\n");
}

TEST_F(EditFileTest, AnEditedTwoCurveAssessmentReadsBackTheSame) {
  test.drive_c().Write("WORK/MYDATA.DAT",
                       "DORVAK92.7\r\nGas\r\nPlay 7\r\nBcf\r\n1\r\n1\r\n0\r\n10\r\n100\r\n");
  // Down walks curve 1's four fields from first to last. Tab then crosses to curve 2 on the same
  // row, and Up climbs back, so curve 2's values are typed last to first: 400, 40, 5, 0.25.
  keys()
      .Code(KeyClear).Type("Undiscovered gas").Down()
      .Code(KeyClear).Type("Play 7, revised").Down()
      .Code(KeyClear).Type("Billion cubic feet").PageDown()
      .Code(KeyClear).Type("0.9").Down()
      .Code(KeyClear).Type("2").Down()
      .Code(KeyClear).Type("12.5").Down()
      .Code(KeyClear).Type("250").Tab()
      .Code(KeyClear).Type("400").Up()  // curve 2 on through its F05
      .Code(KeyClear).Type("40").Up()
      .Code(KeyClear).Type("5").Up()
      .Code(KeyClear).Type("0.25").Escape()
      .Type("X");
  EXPECT_EQ(Run(), platform::NormalEnd());

  GraphInput expected;
  expected.MainTitle = "Undiscovered gas";
  expected.SubTitle = "Play 7, revised";
  expected.XAxisTitle = "Billion cubic feet";
  expected.CurveCount = 2;
  // The struct's order differs from the form's: the third and fourth fields typed, 12.5 and 250,
  // come first here, then 0.9 and 2.
  expected.Curves[0] = CurveInput{"12.5", "250", "0.9", "2"};
  expected.Curves[1] = CurveInput{"40", "400", "0.25", "5"};
  GraphInput read_back;
  // Compares through the loader, so saving and loading are checked together; a result that tests
  // true would mean the load ended the program.
  ASSERT_FALSE(LoadOrDefault(test.pc(), kName, read_back));
  EXPECT_EQ(read_back, expected);
}

TEST_F(EditFileTest, Curve2TextsSurviveSwitchingItOffAndOn) {
  test.drive_c().Write(
      "WORK/MYDATA.DAT",
      "DORVAK92.7\r\n\r\n\r\n\r\n2\r\n1\r\n0\r\n1\r\n2\r\n0.3\r\n0\r\n0\r\n0\r\n");
  // Off by its zeros on leaving the form, then on again by a typed F95.
  keys().Return();  // acknowledges the load warning for curve 2's zeros
  // Tab and two Downs reach curve 2's third field. Its first field, 0.3, is not retyped, so
  // finding it in the saved file shows that it outlived the switch-off.
  keys().PageDown().Escape().Type("e").PageDown().Tab().Down().Down()
      .Code(KeyClear).Type("7").Down().Code(KeyClear).Type("70").Escape().Type("x");
  EXPECT_EQ(Run(), platform::NormalEnd());
  EXPECT_EQ(DataFile(),
            "DORVAK92.7\r\n\r\n\r\n\r\n2\r\n1\r\n0\r\n1\r\n2\r\n0.3\r\n0\r\n7\r\n70\r\n");
}

TEST_F(EditFileTest, AMalformedCurveCountEndsWithTheRunTimeErrorStop) {
  test.drive_c().Write("WORK/MYDATA.DAT", "DORVAK92.7\r\n\r\n\r\n\r\ntwo\r\n1\r\n0\r\n1\r\n2\r\n");
  // No keys are queued: if the editor stopped for one, Run would return nothing and the comparison
  // would fail.
  EXPECT_EQ(Run(), platform::RuntimeErrorEnd(106));
}

// A graphics device whose registrations fail as asked.
class FailingGraphics : public platform::GraphicsDevice {
 public:
  FailingGraphics(bool driver_fails, bool font_fails)
      : driver_fails_(driver_fails), font_fails_(font_fails) {}
  int RegisterDriver() override { return driver_fails_ ? platform::kGraphicsDriverMissing : 0; }
  int RegisterSmallFont() override { return font_fails_ ? platform::kGraphicsFontMissing : 0; }
  std::string LastErrorText() const override { return "Font file not found"; }
  // From here on the calls go to an in-memory device, so that the two registrations alone can be
  // made to fail.
  int EnterGraphicsMode() override { return memory_->EnterGraphicsMode(); }
  platform::Framebuffer& Frame() override { return memory_->Frame(); }
  void ShowFrame() override { memory_->ShowFrame(); }
  void LeaveGraphicsMode() override { memory_->LeaveGraphicsMode(); }
  platform::CellGridSize TextGrid() const override { return memory_->TextGrid(); }
  void ShowCells(platform::CellLayout layout) override { memory_->ShowCells(std::move(layout)); }

 private:
  bool driver_fails_, font_fails_;
  std::unique_ptr<platform::GraphicsDevice> memory_ = platform::MakeMemoryGraphics();
};

TEST_F(EditFileTest, RegistrationFailuresEndBeforeAnythingIsLoaded) {
  struct Case {
    bool driver_fails, font_fails;
    std::vector<std::string> lines;
  };
  // A font failure adds the device's own error text as a middle line; a driver failure does not.
  const Case cases[] = {
      {true, false, {"Error registering VGA video driver", "RETURN to continue"}},
      {false, true,
       {"Error registering Roman font file", "Font file not found", "RETURN to continue"}},
  };
  // A file whose load would warn: nothing of it may show.
  test.drive_c().Write("WORK/MYDATA.DAT", "DORVAK92.7\r\n\r\n\r\n\r\n1\r\nabc\r\n0\r\n1\r\n2\r\n");
  for (const Case& failure : cases) {
    SCOPED_TRACE(failure.lines.front());
    FailingGraphics graphics(failure.driver_fails, failure.font_fails);
    // Shares the fixture's console, keyboard and files and replaces just the graphics, so test.Row
    // and keys() still observe this run.
    platform::Pc on{test.console(), test.keys(), test.speaker(), test.clock(),
                    test.environment(), test.files(), graphics};
    // The whole screen becomes the window and gets stray text, which the messages must replace
    // rather than join.
    test.console().SetWindow(1, 1, 80, 25);
    test.console().Write("left from the file menu");
    keys().Return();
    EXPECT_EQ(Run(on), platform::NormalEnd());
    for (int row = 1; row <= 25; ++row) {
      const std::string text = test.Row(row);
      const std::string expected = row <= static_cast<int>(failure.lines.size())
                                       ? failure.lines[row - 1]
                                       : std::string();
      // Trims trailing blanks. On a blank row find_last_not_of gives npos, and npos + 1 wraps to
      // 0, leaving the empty string expected there.
      EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), expected) << "row " << row;
    }
    // The queued Return must have been used up, which shows that the message waited for the key
    // before the program ended.
    EXPECT_EQ(keys().Remaining(), 0u);
  }
}

}  // namespace
}  // namespace dorvak
