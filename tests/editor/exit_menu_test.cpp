/*
 * Drives the menu for leaving the editor with scripted keys and judges the screen, the saved file
 * and the value returned. That value has two layers: an empty outer optional means the menu was
 * still waiting when the keys ran out, a present but empty inner one means go back to editing, and
 * a filled inner one ends the program. Tests that save or quit look at this answer first and then
 * at the file on the virtual drive C:.
 */
#include "editor/exit_menu.h"

#include <gtest/gtest.h>

#include <filesystem>  // for exists

#include "tests/editor/editor_fixture.h"

namespace dorvak {
namespace {

class ExitMenuTest : public EditorTest {
 protected:
  // Runs the menu; empty when the script ran out while it waited.
  std::optional<platform::MaybeEnd> Run() {
    std::optional<platform::MaybeEnd> answer;
    // Runs() swallows the end of the script; in that case the assignment never happens and answer
    // stays empty.
    Runs([&] { answer = ExitMenu(pc(), kName, input); });
    return answer;
  }
  std::filesystem::path DataFile() const { return test.work() / "MYDATA.DAT"; }
};

TEST_F(ExitMenuTest, DrawsTheMenuInTheWorkingWindow) {
  EXPECT_FALSE(Run());
  EXPECT_EQ(test.Row(7, 20, 24), "Do what with this file ?");
  EXPECT_EQ(test.Row(10, 24, 21), "E = Return to editing");
  EXPECT_EQ(test.Row(12, 24, 39), "P = Print the graph (and save the file)");
  EXPECT_EQ(test.Row(14, 24, 42), "X = Exit and save the file (no assessment)");
  EXPECT_EQ(test.Row(16, 24, 23), "Q = Quit without saving");
  EXPECT_EQ(test.Row(18, 24, 1), "\x18");
  EXPECT_EQ(test.Row(19, 20, 13), "Select one : ");
  EXPECT_EQ(console().At(20, 19).fg, 10);
  // The prompt starts at column 20 and is 13 characters long, so the cursor waits right behind it
  // at 20 + 13 = 33.
  EXPECT_EQ(std::make_pair(console().CursorColumn(), console().CursorRow()),
            std::make_pair(33, 19));
  EXPECT_EQ(test.Row(1, 1, 18), "  Editing file :  ");  // the frame stays
}

TEST_F(ExitMenuTest, LowerCaseEReturnsToEditing) {
  keys().Type("e");
  const auto answer = Run();
  ASSERT_TRUE(answer) << "the menu kept waiting";
  EXPECT_FALSE(*answer) << "the menu ended the program";
  EXPECT_FALSE(std::filesystem::exists(DataFile()));
}

struct BadKeyCase {
  const char* name;
  std::function<void(platform::ScriptedKeyboard&)> keys;
  std::string message;
};

TEST_F(ExitMenuTest, OtherKeysShowBadKeyWithOneBeepAndTheMenuStays) {
  const BadKeyCase cases[] = {
      {"letter, upper-cased", [](auto& k) { k.Type("z"); }, "Bad key \"Z\""},
      {"F1, both halves taken", [](auto& k) { k.F1(); }, "Bad key \"\x13\""},
      {"control character", [](auto& k) { k.Code(7); }, "Bad key \"\x13\""},
      {"digit", [](auto& k) { k.Type("1"); }, "Bad key \"1\""},
  };
  for (const BadKeyCase& bad : cases) {
    SCOPED_TRACE(bad.name);
    // The cases share one PC, so the count is cleared for each. For F1 the single beep also shows
    // that no second half stayed behind to be refused as a key of its own.
    test.speaker().Reset();
    bad.keys(keys());
    EXPECT_FALSE(Run());
    ExpectMessage(bad.message);
    EXPECT_EQ(test.speaker().Beeps(), 1);
  }
}

TEST_F(ExitMenuTest, TypeAheadAfterABadKeyIsKept) {
  keys().Type("zq");
  // The z is refused and the q already waiting is still read as the next choice; a keyboard flush
  // after the error would leave the answer empty.
  EXPECT_EQ(Run(), std::optional<platform::MaybeEnd>(platform::NormalEnd()));
  EXPECT_EQ(test.speaker().Beeps(), 1);
}

TEST_F(ExitMenuTest, QuitLeavesNoFileAndClearsTheScreenButTheLastRow) {
  keys().Type("q");
  EXPECT_EQ(Run(), std::optional<platform::MaybeEnd>(platform::NormalEnd()));
  EXPECT_FALSE(std::filesystem::exists(DataFile()));
  EXPECT_EQ(test.Row(1), std::string(80, ' '));
  EXPECT_EQ(console().At(1, 1).bg, 0);
  EXPECT_EQ(console().CurrentWindow(), (platform::Window{1, 1, 80, 24}));
  EXPECT_EQ(console().Colours(), (platform::TextColours{10, 0, false}));
}

TEST_F(ExitMenuTest, ExitSavesTheInputAsItIs) {
  input.MainTitle = "Oil";
  input.Curves[0].F05Text = "x";  // saved unchecked, as edited
  keys().Type("X");
  EXPECT_EQ(Run(), std::optional<platform::MaybeEnd>(platform::NormalEnd()));
  // After the header come three titles, the curve count, then probability, shift, F95 and F05.
  // With a count of 1, nothing of curve 2 is written.
  EXPECT_EQ(test.drive_c().Read("WORK/MYDATA.DAT"),
            "DORVAK92.7\r\nOil\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\nx\r\n");
  EXPECT_EQ(test.Row(24), std::string(80, ' '));
  EXPECT_EQ(console().CurrentWindow(), (platform::Window{1, 1, 80, 24}));
  EXPECT_EQ(console().Colours(), (platform::TextColours{10, 0, false}));
}

TEST_F(ExitMenuTest, PrintSavesFirst) {
  input.CurveCount = 2;
  // The members go F95, F05, probability, shift, but the file has probability and shift first:
  // these four come out as 0.5, 1, 3, 30.
  input.Curves[1] = CurveInput{"3", "30", "0.5", "1"};
  keys().Type("p");
  const auto answer = Run();
  ASSERT_TRUE(answer && *answer);  // the print command ends the program
  EXPECT_EQ(test.drive_c().Read("WORK/MYDATA.DAT"),
            "DORVAK92.7\r\n\r\n\r\n\r\n2\r\n1\r\n0\r\n1\r\n2\r\n0.5\r\n1\r\n3\r\n30\r\n");
}

TEST_F(ExitMenuTest, AFailedSaveIsTheRunTimeErrorStop) {
  // The old file stays readable but loses its write permission, so the save fails and the contents
  // can still be compared.
  const auto file = test.drive_c().Write("WORK/MYDATA.DAT", "old");
  std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  for (const char* key : {"x", "p"}) {
    SCOPED_TRACE(key);
    keys().Type(key);
    const auto answer = Run();
    ASSERT_TRUE(answer && *answer);
    EXPECT_TRUE((*answer)->runtime_error);
    EXPECT_EQ((*answer)->exit_code, 5);
    ASSERT_FALSE((*answer)->closing_lines.empty());  // where the edits were kept
    EXPECT_EQ(test.drive_c().Read("WORK/MYDATA.DAT"), "old");
  }
}

}  // namespace
}  // namespace dorvak
