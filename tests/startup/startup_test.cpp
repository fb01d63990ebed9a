/*
 * Plays scripted keys through the title screen and the main loop on a test PC, then checks screen
 * cells, beeps, waiting time and the files left on the host. When the script runs out, the
 * keyboard throws KeyScriptExhausted; the tests use this to stop the program at a prompt and look
 * at the screen it was showing. A run that ends by itself returns NormalEnd instead. Keys must be
 * queued before MainLoop is called. Screen positions count from 1, and Row takes the row first
 * while At takes the column first.
 */
#include "startup/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>  // for mkfifo

#include <filesystem>  // for exists
#include <string>      // for string

#include "platform/console.h"
#include "platform/keyboard.h"
#include "tests/support/test_pc.h"

namespace dorvak {
namespace {

using platform::KeyScriptExhausted;
using testing_support::TestPc;

// Lets expected rows be written without their padding to the screen width; a blank row becomes an
// empty string.
std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(TitleScreenTest, DrawsTheBoxTextsAndNameBar) {
  TestPc t;
  TitleScreen(t.pc());
  const platform::Console& console = t.console();
  EXPECT_EQ(t.Row(1), std::string(80, ' '));
  EXPECT_EQ(t.Row(5, 35, 11), "D O R V A K");
  EXPECT_EQ(t.Row(8, 16, 48), std::string(48, '\xCD'));
  EXPECT_EQ(t.Row(10, 34, 12), "Version 92.7");
  // The box covers columns 16 to 63, 48 in all, so the cells just outside it on either side must
  // still be black.
  for (int row = 2; row <= 11; ++row) {
    EXPECT_EQ(console.At(15, row).bg, 0);
    EXPECT_EQ(console.At(16, row).bg, 3);
    EXPECT_EQ(console.At(63, row).bg, 3);
    EXPECT_EQ(console.At(64, row).bg, 0);
  }
  EXPECT_EQ(console.At(35, 5).fg, 0);
  // Each pair is the column and row where a text starts: the cell before it must be blank. A text
  // running past column 80 would go on in column 1 of the next row, so that cell must be blank
  // too.
  EXPECT_EQ(console.At(1, 1).fg, 10);
  // Expanded title and credits: white on black, inside the 80 columns.
  for (const auto& [column, row] : {std::pair{16, 13}, {20, 16}, {29, 17}, {27, 18}, {29, 19}, {26, 20}}) {
    EXPECT_NE(console.At(column, row).ch, ' ') << row;
    EXPECT_EQ(console.At(column - 1, row).ch, ' ') << row;
    EXPECT_EQ(console.At(column, row).fg, 15) << row;
    EXPECT_EQ(console.At(column, row).bg, 0) << row;
    EXPECT_EQ(console.At(1, row + 1).ch, ' ') << "no wrap after row " << row;
  }
  EXPECT_EQ(t.Row(23, 18, 42), "Name of data file (either new or old file)");
  EXPECT_EQ(console.At(18, 23).fg, 10);
  EXPECT_EQ(console.At(17, 24).bg, 0);
  // The bar is 42 columns wide, 18 to 59, exactly as wide as the prompt above it.
  for (int column = 18; column <= 59; ++column) EXPECT_EQ(console.At(column, 24).bg, 2) << column;
  EXPECT_EQ(console.At(60, 24).bg, 0);
  EXPECT_EQ(console.CurrentWindow(), platform::Window{});
}

// Writes a valid one-curve data file into C:\WORK.
void WriteValidFile(TestPc& t, const std::string& name) {
  t.drive_c().Write("WORK/" + name, "DORVAK92.7\r\nOil\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n");
}

TEST(MainLoopTest, AnEmptyNameEndsAtTheStartupColours) {
  TestPc t;
  t.keys().Return();
  EXPECT_EQ(MainLoop(t.pc()), platform::NormalEnd());
  // 25 line ends with nothing between them are a fully cleared screen.
  EXPECT_EQ(t.ScreenDump(), std::string(25, '\n'));
  EXPECT_EQ(t.console().Colours(), t.console().StartupColours());
}

TEST(MainLoopTest, TheTypedNameShowsInTheBarInFieldColours) {
  TestPc t;
  t.keys().Type("my data");
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);
  // The bar starts with a blank in column 18, so the seven characters of the name fill 19 to 25
  // and the cursor waits in 26.
  EXPECT_EQ(t.Row(24, 18, 42), " my data" + std::string(34, ' '));
  EXPECT_EQ(t.console().At(19, 24).fg, 0);
  EXPECT_EQ(t.console().At(19, 24).bg, 2);
  EXPECT_EQ(t.console().CursorColumn(), 26);
}

TEST(MainLoopTest, APastedNameReachesTheFileMenuWhole) {
  TestPc t;
  WriteValidFile(t, "TEST1.DAT");
  t.keys().Type("test1\r");  // all waiting at once
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);
  // The typed name comes back in capitals, with the current folder in front and .DAT added.
  EXPECT_EQ(t.Row(9, 10, 24), "   C:\\WORK\\TEST1.DAT    ");
  EXPECT_EQ(t.console().At(10, 9).bg, 2);
  const char* menu[] = {"          Do what with this file?", "", "          E = Edit the file",
                        "          P = Print the graph", "          Q = Quit", "",
                        "          \x18", "          Select one :"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Trimmed(t.Row(12 + i)), menu[i]) << "row " << 12 + i;
  // The prompt on row 19 ends in column 22; the cursor stands one blank further on, in column 24.
  EXPECT_EQ(t.console().CursorColumn(), 24);
  EXPECT_EQ(t.console().CursorRow(), 19);
  EXPECT_EQ(t.console().At(11, 14).fg, 10);
  EXPECT_EQ(t.speaker().Beeps(), 0);
}

TEST(MainLoopTest, TheFileMenuBeepsOnceForAnArrowAndKeepsTypeAhead) {
  TestPc t;
  WriteValidFile(t, "TEST1.DAT");
  // The pauses keep the keys from arriving together, so the arrow and the x are refused
  // separately. An arrow is read as two codes, a zero and a scan code, but must ring only once.
  t.keys().Type("TEST1\r").Up().Pause().Type("x").Pause().Type("q");
  EXPECT_EQ(MainLoop(t.pc()), platform::NormalEnd());
  EXPECT_EQ(t.speaker().Beeps(), 2);  // the arrow once, the x once; the q is kept
  EXPECT_EQ(t.clock().WaitedMilliseconds(), 600);

  // Refused keys that arrive together ring once, without the wait.
  TestPc pasted;
  WriteValidFile(pasted, "TEST1.DAT");
  // Five refused keys in one burst give one beep, and the q behind them must still be read as the
  // answer, or the run would not end normally.
  pasted.keys().Type("TEST1\r").Pause().Up().Type("x\x01\xff").Escape().Type("q");
  EXPECT_EQ(MainLoop(pasted.pc()), platform::NormalEnd());
  EXPECT_EQ(pasted.speaker().Beeps(), 1);
  EXPECT_EQ(t.ScreenDump(), std::string(25, '\n'));
  EXPECT_EQ(t.console().Colours(), t.console().StartupColours());

  TestPc arrow_only;
  WriteValidFile(arrow_only, "TEST1.DAT");
  arrow_only.keys().Type("test1\r").Down();
  EXPECT_THROW(MainLoop(arrow_only.pc()), KeyScriptExhausted);
  EXPECT_EQ(arrow_only.speaker().Beeps(), 1);
  EXPECT_EQ(Trimmed(arrow_only.Row(19)), "          Select one :");  // not redrawn
}

TEST(MainLoopTest, ADeviceNameIsRefusedAndTheTitleComesBack) {
  TestPc t;
  // The message waits for RETURN: the o and the k neither ring nor leave it, and are not taken as
  // the start of the next name.
  t.keys().Type("con\r").Type("ok\r");
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);
  EXPECT_EQ(t.speaker().Beeps(), 1);
  EXPECT_EQ(t.Row(5, 35, 11), "D O R V A K");  // back at the title screen

  TestPc waiting;
  // Neither a folder in front nor an extension behind stops PRN from being recognised as a device
  // name.
  waiting.keys().Type("C:\\ANY\\PRN.XYZ\r");
  EXPECT_THROW(MainLoop(waiting.pc()), KeyScriptExhausted);
  EXPECT_EQ(Trimmed(waiting.Row(12)),
            "         conflicts with a reserved DOS name. RETURN to continue ...");
}

TEST(MainLoopTest, AWrongSignatureIsExplainedAndTheTitleComesBack) {
  TestPc t;
  t.drive_c().Write("WORK/OLD.DAT", "DORVAK92.6\r\n");
  t.keys().Type("old\r");
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);
  EXPECT_EQ(Trimmed(t.Row(12)), "This file exists, but is not a valid DORVAK data file; or its version");
  EXPECT_EQ(Trimmed(t.Row(18)), "RETURN to continue...");
  EXPECT_EQ(t.speaker().Beeps(), 1);
  t.keys().Return().Return();
  EXPECT_EQ(MainLoop(t.pc()), platform::NormalEnd());  // once more, then an empty name
  // Refusing the file must not change it.
  EXPECT_EQ(t.drive_c().Read("WORK/OLD.DAT"), "DORVAK92.6\r\n");
}

TEST(MainLoopTest, DecliningToCreateLeavesNoFile) {
  struct Case {
    const char* what;
    void (*answer)(platform::ScriptedKeyboard&);
  };
  const Case cases[] = {
      {"N", [](auto& k) { k.Type("N"); }},
      {"ESC", [](auto& k) { k.Escape(); }},
      {"an arrow, whose scan code must not reach the name field", [](auto& k) { k.Down(); }},
  };
  for (const Case& c : cases) {
    TestPc t;
    t.keys().Type("new\r");
    c.answer(t.keys());
    t.keys().Return();  // an empty name at the title screen ends the run
    EXPECT_EQ(MainLoop(t.pc()), platform::NormalEnd()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(t.work() / "NEW.DAT")) << c.what;
  }

  TestPc asked;
  asked.keys().Type("new\r");
  EXPECT_THROW(MainLoop(asked.pc()), KeyScriptExhausted);
  EXPECT_EQ(Trimmed(asked.Row(12)), "         does not exist. OK to create it? Enter Y or N:");
  // The test file is gone before the answer is read: a program killed at the
  // question leaves no empty file that the next run would refuse.
  EXPECT_FALSE(std::filesystem::exists(asked.work() / "NEW.DAT"));
}

TEST(MainLoopTest, YesStartsEditingTheNewFile) {
  TestPc t;
  t.keys().Type("new\ry");
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);  // the editor waits for keys
  // Answering Y does not create the file yet; with nothing saved, the folder stays as it was.
  EXPECT_FALSE(std::filesystem::exists(t.work() / "NEW.DAT"));
  EXPECT_EQ(t.Row(23).find("Name of data file"), std::string::npos);  // not back at the title
}

TEST(MainLoopTest, AnUnusableNameIsCalledIllegal) {
  TestPc t;
  // The folder does not exist, so a file of this name could be neither opened nor created.
  t.keys().Type("c:\\nowhere\\x\r");
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);
  EXPECT_EQ(Trimmed(t.Row(12)), "         is an illegal file (or directory) name. RETURN to continue.");
  EXPECT_EQ(t.speaker().Beeps(), 1);
}

// A named pipe would block the open for ever: it is a name that cannot be
// used, and it stays a pipe.
TEST(MainLoopTest, ANamedPipeIsAnIllegalName) {
  TestPc t;
  ASSERT_EQ(::mkfifo((t.work() / "FIFO.DAT").c_str(), 0644), 0);
  // With .DAT added, this name leads to the pipe made above. An open that blocked would hang the
  // test rather than fail it.
  t.keys().Type("fifo\r");
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);
  EXPECT_EQ(Trimmed(t.Row(12)), "         is an illegal file (or directory) name. RETURN to continue.");
  EXPECT_TRUE(std::filesystem::is_fifo(t.work() / "FIFO.DAT"));
}

TEST(MainLoopTest, AFileThatExistsButCannotBeReadIsLeftWhole) {
  TestPc t;
  t.drive_c().Write("WORK/LOCKED.DAT", "DORVAK92.7\r\nkeep me\r\n");
  // Write permission alone makes reading fail while an open for writing would still succeed, so
  // code that went on to create the file would empty it. The test must run as a user bound by file
  // modes; root can read the file anyway.
  std::filesystem::permissions(t.work() / "LOCKED.DAT", std::filesystem::perms::owner_write);
  t.keys().Type("locked\r");
  EXPECT_THROW(MainLoop(t.pc()), KeyScriptExhausted);
  EXPECT_EQ(Trimmed(t.Row(12)), "         is an illegal file (or directory) name. RETURN to continue.");
  // Reading is allowed again only so that the test can compare the contents.
  std::filesystem::permissions(t.work() / "LOCKED.DAT", std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(t.drive_c().Read("WORK/LOCKED.DAT"), "DORVAK92.7\r\nkeep me\r\n");
}

TEST(MainLoopTest, ANameCutAtSixtyIsTheOneUsed) {
  TestPc t;
  // The folder part C:\, 50 letters and a backslash take 3 + 50 + 1 = 54 characters. That leaves 6
  // of the 60 for the name: abcdefgh is cut to ABCDEF, and no room remains for .DAT.
  const std::string folder(50, 'L');
  std::filesystem::create_directory(t.drive_c().path() / folder);
  platform::DosFileSystem files({{'C', t.drive_c().path().string()}}, 'C', "\\" + folder);
  platform::Pc pc{t.console(), t.keys(), t.speaker(), t.clock(), t.environment(), files, t.pc().graphics};
  t.keys().Type("abcdefgh\r");
  EXPECT_THROW(MainLoop(pc), KeyScriptExhausted);
  const std::string name = "C:\\" + folder + "\\ABCDEF";
  // The 66 columns are the 60 characters of the name with three blanks on each side.
  EXPECT_EQ(t.Row(9, 10, 66), "   " + name + "   ");
  // The first run stopped at the question to show the name; this one goes on to the save, which
  // proves that the cut name is also the one written on the host.
  t.keys().Type("abcdefgh\ry").Code(27).Type("x");  // create, leave the form, save
  EXPECT_EQ(MainLoop(pc), platform::NormalEnd());
  EXPECT_TRUE(std::filesystem::exists(t.drive_c().path() / folder / "ABCDEF"));
}

}  // namespace
}  // namespace dorvak
