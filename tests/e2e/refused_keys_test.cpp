// Keys no screen takes, typed into the real programs in a pseudo-terminal:
// ALT with a letter (the terminal sends ESC and the letter), a paste of bad
// keys in the exit menu and a flood of megabytes into a field.
#include <gtest/gtest.h>

#include <chrono>      // for milliseconds
#include <filesystem>  // for path
#include <fstream>     // for ifstream
#include <sstream>     // for ostringstream
#include <string>      // for string
#include <atomic>      // for atomic
#include <thread>      // for thread

#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PtyTerminal;
namespace keys = testing_support::keys;
using namespace std::chrono_literals;

// ALT-Q, ALT-X and ALT-E as xterm and tmux send them.
constexpr std::string_view kAltKeys[] = {"\x1bq", "\x1bx", "\x1b" "e"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitForBells(PtyTerminal& terminal, int bells) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (terminal.Bells() < bells && std::chrono::steady_clock::now() < deadline)
    terminal.Pump(20ms);
  return terminal.Bells() >= bells;
}

// Each ALT key rings once and leaves the screen, the cursor and the
// program as they were.
void ExpectAltKeysRefused(PtyTerminal& terminal, const std::string& where) {
  terminal.Pump(400ms);  // a beep still sounding ends first
  for (std::string_view key : kAltKeys) {
    const std::string screen = terminal.ScreenText();
    const int column = terminal.CursorColumn(), row = terminal.CursorRow();
    const int bells = terminal.Bells();
    terminal.Send(key);
    ASSERT_TRUE(WaitForBells(terminal, bells + 1)) << where << ": no beep for ALT+" << key[1];
    terminal.Pump(400ms);
    EXPECT_EQ(terminal.Bells(), bells + 1) << where << ": ALT+" << key[1];
    EXPECT_EQ(terminal.ScreenText(), screen) << where << ": ALT+" << key[1];
    EXPECT_EQ(terminal.CursorColumn(), column) << where << ": ALT+" << key[1];
    EXPECT_EQ(terminal.CursorRow(), row) << where << ": ALT+" << key[1];
    EXPECT_FALSE(terminal.WaitForExit(0ms)) << where << ": ALT+" << key[1] << " ended the program";
  }
}

class Dv927RefusedKeys : public ::testing::Test {
 protected:
  Dv927RefusedKeys() {
    fs::create_directory(work());
    sample_ = ReadFile(fs::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT");
    std::ofstream(work() / "TEST1.DAT", std::ios::binary) << sample_;
  }
  fs::path work() const { return home_.path() / "WORK"; }

  // The labelling form of TEST1.DAT, its main title changed on screen.
  PtyTerminal& StartEditing() {
    terminal_ = std::make_unique<PtyTerminal>(
        PtyTerminal::Options{{DV927_PATH}, work(), {{"HOME", home_.path().string()}}, 80, 25});
    PtyTerminal& t = *terminal_;
    EXPECT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
    t.Send("test1\r");
    EXPECT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
    t.Send("e");
    EXPECT_TRUE(t.WaitForText("Graph labelling input")) << t.ScreenText();
    t.Send("\x19" "Changed");
    EXPECT_TRUE(t.WaitForRow(4, "Changed")) << t.ScreenText();
    return t;
  }

  testing_support::TempFolder home_;
  std::string sample_;
  std::unique_ptr<PtyTerminal> terminal_;
};

TEST_F(Dv927RefusedKeys, AltKeysAreRefusedOnEveryScreenAndNothingIsSavedOrLost) {
  PtyTerminal t(PtyTerminal::Options{{DV927_PATH}, work(), {{"HOME", home_.path().string()}}, 80, 25});
  ASSERT_TRUE(t.WaitForRow(23, "Name of data file")) << t.ScreenText();
  t.Send("test1\r");
  ASSERT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
  ExpectAltKeysRefused(t, "file menu");

  t.Send("e");
  ASSERT_TRUE(t.WaitForText("Graph labelling input")) << t.ScreenText();
  t.Send("\x19" "Changed");
  ASSERT_TRUE(t.WaitForRow(4, "Changed")) << t.ScreenText();
  ExpectAltKeysRefused(t, "labelling form");
  EXPECT_EQ(ReadFile(work() / "TEST1.DAT"), sample_);

  t.Send(keys::kPageDown);
  ASSERT_TRUE(t.WaitForText("Numeric input parameters for")) << t.ScreenText();
  ExpectAltKeysRefused(t, "numeric form");

  t.Send(keys::kEscape);
  ASSERT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
  // The menu's own answer to a bad key, shown for the first of them.
  const int bells = t.Bells();
  t.Send(kAltKeys[0]);
  ASSERT_TRUE(WaitForBells(t, bells + 1));
  ASSERT_TRUE(t.WaitForText("Bad key \"\u203c\"")) << t.ScreenText();
  ExpectAltKeysRefused(t, "exit menu");
  EXPECT_EQ(ReadFile(work() / "TEST1.DAT"), sample_);

  // The edits are still there to go back to.
  t.Send("e");
  ASSERT_TRUE(t.WaitForText("Graph labelling input")) << t.ScreenText();
  EXPECT_NE(t.Row(4).find("Changed"), std::string::npos) << t.Row(4);
}

TEST_F(Dv927RefusedKeys, APasteOfBadKeysInTheExitMenuRingsOnceAndEIsTakenAtOnce) {
  PtyTerminal& t = StartEditing();
  t.Send(keys::kEscape);
  ASSERT_TRUE(t.WaitForText("Select one :")) << t.ScreenText();
  t.Pump(100ms);
  const int bells = t.Bells();
  std::string paste;
  for (int i = 0; i < 1999; ++i) paste += static_cast<char>('0' + i % 10);
  t.Send(paste + "z");
  ASSERT_TRUE(t.WaitForText("Bad key \"Z\"", 1s)) << t.ScreenText();
  t.Send("e");
  EXPECT_TRUE(t.WaitForText("Graph labelling input", 1s)) << t.ScreenText();
  EXPECT_EQ(t.Bells(), bells + 1);
}

// The largest amount of memory the process has held, in kB.
long PeakMemoryKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST_F(Dv927RefusedKeys, TenMegabytesPastedIntoAFieldKeepMemoryBoundedAndEscStillAnswers) {
  PtyTerminal& t = StartEditing();
  t.Pump(100ms);
  const long before_kb = PeakMemoryKb(t.Pid());
  ASSERT_GT(before_kb, 0);
  const int bells = t.Bells();
  // Written from a thread while this one reads what the program writes, as
  // a terminal does.
  const std::string paste(10 * 1024 * 1024, 'a');
  std::atomic<bool> written = false;
  std::thread writer([&] {
    t.Send(paste);
    written = true;
  });
  while (!written) t.Pump(20ms);
  writer.join();
  t.Pump(300ms);
  EXPECT_LT(PeakMemoryKb(t.Pid()) - before_kb, 4 * 1024) << "kB more than before the paste";
  EXPECT_EQ(t.Bells(), bells + 1) << "one ring for the keys dropped";

  t.Send(keys::kEscape);
  EXPECT_TRUE(t.WaitForText("Select one :", 1s)) << t.ScreenText();
}

TEST(DvinstallRefusedKeys, AltKeysAreRefusedInTheMenus) {
  testing_support::TempFolder source, destination;
  for (const char* name : {"DV927.EXE", "TEST1.DAT", "TEST2.DAT", "DORVAK.DOC", "-READ.ME"})
    fs::copy_file(fs::path(DORVAK_BINARY_DIR) / "dist" / name, source.path() / name);
  PtyTerminal t(PtyTerminal::Options{
      .argv = {DVINSTALL_PATH},
      .working_directory = destination.path(),
      .environment = {{"HOME", destination.path().string()},
                      {"DORVAK_DRIVES",
                       "A=" + source.path().string() + ";C=" + destination.path().string()}}});
  ASSERT_TRUE(t.WaitForRow(23, "Pick a number:")) << t.ScreenText();
  ExpectAltKeysRefused(t, "title menu");
  t.Send("1");
  ASSERT_TRUE(t.WaitForRow(12, "Source disk")) << t.ScreenText();
  ExpectAltKeysRefused(t, "source disk");
  t.Send("A");
  ASSERT_TRUE(t.WaitForRow(12, "Destination disk")) << t.ScreenText();
}

}  // namespace
