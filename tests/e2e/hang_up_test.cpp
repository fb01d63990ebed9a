// The real program told to end (SIGHUP from a closed window or a lost link,
// SIGTERM from kill) while a form holds unsaved edits: the edits are kept in
// a recovery file, the data file is left as it was, and the line after the
// program names the recovery file.
#include <gtest/gtest.h>
#include <fcntl.h>     // for open
#include <poll.h>      // for poll
#include <pty.h>       // for forkpty
#include <sys/wait.h>  // for waitpid
#include <unistd.h>    // for execle, read, write, close

#include <chrono>      // for steady_clock
#include <csignal>     // for SIGHUP, SIGTERM
#include <filesystem>  // for path, copy_file, directory_iterator
#include <fstream>     // for ifstream
#include <map>         // for map
#include <sstream>     // for ostringstream
#include <string>      // for string
#include <thread>      // for sleep_for
#include <vector>      // for vector

#include "tests/support/io_fault.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PtyTerminal;

constexpr std::string_view kClearField = "\x19";  // CTRL-Y

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HangUpFixture {
 public:
  HangUpFixture() : work_(home_.path() / "WORK"), data_(work_ / "MYDATA.DAT") {
    fs::create_directory(work_);
    fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT", data_);
  }
  fs::path State() const { return home_.path() / ".local" / "state" / "dorvak"; }

  // The files kept in the state folder.
  std::vector<fs::path> Kept() const {
    std::vector<fs::path> kept;
    if (fs::is_directory(State()))
      for (const auto& entry : fs::directory_iterator(State())) kept.push_back(entry.path());
    return kept;
  }

  // The labelling form of MYDATA.DAT, with `typed` in its first field (not
  // left yet).
  std::unique_ptr<PtyTerminal> EditTitle(std::string_view typed,
                                         std::map<std::string, std::string> environment = {}) {
    environment["HOME"] = home_.path().string();
    auto terminal = std::make_unique<PtyTerminal>(PtyTerminal::Options{
        .argv = {DV927_PATH}, .working_directory = work_, .environment = environment});
    EXPECT_TRUE(terminal->WaitForText("Name of data file")) << terminal->ScreenText();
    terminal->Send("mydata\r");
    EXPECT_TRUE(terminal->WaitForText("Select one :")) << terminal->ScreenText();
    terminal->Send("e");
    EXPECT_TRUE(terminal->WaitForText("Graph labelling input")) << terminal->ScreenText();
    if (!typed.empty()) {
      terminal->Send(std::string(kClearField) + std::string(typed));
      EXPECT_TRUE(terminal->WaitForText(typed)) << terminal->ScreenText();
    }
    return terminal;
  }

  testing_support::TempFolder home_;
  fs::path work_;
  fs::path data_;
};

class HangUp : public HangUpFixture, public testing::TestWithParam<int> {};

TEST_P(HangUp, UnsavedEditsGoToARecoveryFileNamedAfterTheProgram) {
  const std::string before = ReadFile(data_);
  auto terminal = EditTitle("Typed before the hang-up");
  terminal->Signal(GetParam());
  EXPECT_EQ(terminal->WaitForExit(), 128 + GetParam()) << terminal->ScreenText();
  EXPECT_TRUE(terminal->LineMode());
  EXPECT_FALSE(terminal->AlternateScreen());

  EXPECT_EQ(ReadFile(data_), before);
  ASSERT_TRUE(fs::is_directory(State()));
  const fs::path kept = fs::directory_iterator(State())->path();
  EXPECT_TRUE(kept.filename().string().starts_with("MYDATA-")) << kept;
  EXPECT_NE(ReadFile(kept).find("\r\nTyped before the hang-up\r\n"), std::string::npos);
  const std::string& output = terminal->Output();
  EXPECT_NE(output.find("The assessment is kept in " + kept.string()), std::string::npos)
      << output.substr(output.size() > 400 ? output.size() - 400 : 0);
  // The line comes after the terminal is given back, on the shell's screen.
  EXPECT_GT(output.rfind("The assessment is kept in "), output.rfind("\x1b[?1049l"));
}

TEST_P(HangUp, WithoutEditsNothingIsKept) {
  auto terminal = EditTitle("");
  terminal->Signal(GetParam());
  EXPECT_EQ(terminal->WaitForExit(), 128 + GetParam()) << terminal->ScreenText();
  EXPECT_FALSE(fs::exists(State()));
  EXPECT_EQ(terminal->Output().find("kept in"), std::string::npos);
}

// A state folder others may write to (a shared home, a careless chmod) does
// not get the edits: they go to a private folder of the user's own, and the
// lines after the program say why.
TEST(HangUpSharedStateFolder, TheEditsGoToAPrivateFolderAndTheLinesSaySo) {
  HangUpFixture fixture;
  fs::create_directories(fixture.State());
  fs::permissions(fixture.State(), fs::perms::all);
  auto terminal = fixture.EditTitle("Typed before the hang-up");
  terminal->Signal(SIGHUP);
  EXPECT_EQ(terminal->WaitForExit(), 128 + SIGHUP) << terminal->ScreenText();
  EXPECT_TRUE(fs::is_empty(fixture.State()));
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(fixture.home_.path()))
    if (entry.path().filename().string().starts_with("dorvak-recovery-"))
      for (const auto& file : fs::directory_iterator(entry.path())) kept.push_back(file.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(ReadFile(kept[0]).find("\r\nTyped before the hang-up\r\n"), std::string::npos);
  const std::string& output = terminal->Output();
  const std::size_t notice = output.find("The folder " + fixture.State().string() +
                                         " is not used for the edits: others may write to it.");
  EXPECT_NE(notice, std::string::npos) << output.substr(output.size() > 400 ? output.size() - 400 : 0);
  EXPECT_GT(output.find("The assessment is kept in " + kept[0].string()), notice);
}

// Two requests to end, as a session's teardown sends them (SIGHUP, then
// SIGTERM at once): the second waits for the edits to be kept, whatever the
// order and however late it comes. A slow disk makes the keeping last.
struct TwoSignals {
  const char* name;
  int first, second;
  int second_after_ms;  // after the first
  int write_ms;         // how long the recovery file's write takes (0: at once)
};

void PrintTo(const TwoSignals& c, std::ostream* out) { *out << c.name; }

class HangUpTwice : public HangUpFixture, public testing::TestWithParam<TwoSignals> {};

TEST_P(HangUpTwice, TheEditsAreKeptOnceAndTheProgramEnds) {
  const TwoSignals& c = GetParam();
  const std::string before = ReadFile(data_);
  auto terminal = EditTitle("Typed before the teardown",
                            c.write_ms == 0 ? std::map<std::string, std::string>{}
                                            : testing_support::FaultEnvironment(
                                                  {.call = "slow-write",
                                                   .path_pattern = "*/state/dorvak/MYDATA-*",
                                                   .delay_ms = c.write_ms}));
  terminal->Signal(c.first);
  if (c.second_after_ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(c.second_after_ms));
  terminal->Signal(c.second);
  const std::optional<int> exit_code = terminal->WaitForExit();
  // Sent at once, the two come in the kernel's order: the first one taken
  // is the end.
  if (c.second_after_ms > 0)
    EXPECT_EQ(exit_code, 128 + c.first) << terminal->ScreenText();
  else
    EXPECT_TRUE(exit_code == 128 + c.first || exit_code == 128 + c.second) << *exit_code;
  EXPECT_TRUE(terminal->LineMode());
  EXPECT_FALSE(terminal->AlternateScreen());

  EXPECT_EQ(ReadFile(data_), before);
  const std::vector<fs::path> kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(ReadFile(kept[0]).find("\r\nTyped before the teardown\r\n"), std::string::npos);
  EXPECT_NE(terminal->Output().find("The assessment is kept in " + kept[0].string()),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, HangUpTwice,
    testing::Values(TwoSignals{"HangUpThenTerminateAtOnce", SIGHUP, SIGTERM, 0, 0},
                    TwoSignals{"TerminateThenHangUpAtOnce", SIGTERM, SIGHUP, 0, 0},
                    TwoSignals{"HangUpTwiceAtOnce", SIGHUP, SIGHUP, 0, 0},
                    TwoSignals{"TerminateWhileTheEditsAreWritten", SIGHUP, SIGTERM, 300, 900},
                    TwoSignals{"HangUpWhileTheEditsAreWritten", SIGTERM, SIGHUP, 300, 900},
                    TwoSignals{"InterruptWhileTheEditsAreWritten", SIGHUP, SIGINT, 300, 900},
                    TwoSignals{"TerminateAtOnceOnASlowDisk", SIGHUP, SIGTERM, 0, 900}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A disk that hangs cannot hold the program: a second request to end waits
// for the edits a short while only, then the program ends and gives the
// terminal back.
TEST(HangUpTwiceOnAHungDisk, TheSecondRequestEndsTheWaitSoon) {
  HangUpFixture fixture;
  auto terminal = fixture.EditTitle(
      "Typed before the teardown",
      testing_support::FaultEnvironment(
          {.call = "slow-write", .path_pattern = "*/state/dorvak/MYDATA-*", .delay_ms = 60'000}));
  terminal->Signal(SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  terminal->Signal(SIGTERM);
  // Well before the write would end.
  EXPECT_EQ(terminal->WaitForExit(std::chrono::seconds(15)), 128 + SIGHUP);
  EXPECT_TRUE(terminal->LineMode());
  EXPECT_FALSE(terminal->AlternateScreen());
}

// The terminal itself goes away (the window is closed): the program gets
// SIGHUP and can no longer write to the terminal, so the lines go to
// standard error, here a file.
class RawPty {
 public:
  // Reads what the program writes until `text` has come, or 10 seconds.
  bool WaitFor(int master, std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready{master, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& output() const { return output_; }

 private:
  std::string output_;
};

TEST(HangUpWindowClosed, TheLinesGoToStandardError) {
  testing_support::TempFolder home;
  const fs::path work = home.path() / "WORK";
  fs::create_directory(work);
  fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT", work / "MYDATA.DAT");
  const std::string before = ReadFile(work / "MYDATA.DAT");
  const fs::path err_path = home.path() / "stderr.txt";
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(err, 0);
  const std::string home_setting = "HOME=" + home.path().string();
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(err, STDERR_FILENO);
    if (::chdir(work.c_str()) != 0) ::_exit(127);
    const char* environment[] = {home_setting.c_str(), "TERM=xterm-256color", "LANG=C.UTF-8",
                                 nullptr};
    ::execle(DV927_PATH, DV927_PATH, static_cast<char*>(nullptr), environment);
    ::_exit(127);
  }
  ::close(err);
  RawPty pty;
  const auto send = [master](std::string_view bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  // Blanks between words are sent as cursor moves: each wait is for a word.
  ASSERT_TRUE(pty.WaitFor(master, "Version")) << pty.output();
  send("mydata\r");
  ASSERT_TRUE(pty.WaitFor(master, "Select")) << pty.output();
  send("e");
  ASSERT_TRUE(pty.WaitFor(master, "labelling")) << pty.output();
  send(std::string(kClearField) + "TypedBeforeTheWindowClosed");
  ASSERT_TRUE(pty.WaitFor(master, "WindowClosed")) << pty.output();
  ::close(master);

  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
  EXPECT_EQ(ReadFile(work / "MYDATA.DAT"), before);
  const fs::path state = home.path() / ".local" / "state" / "dorvak";
  ASSERT_TRUE(fs::is_directory(state));
  const fs::path kept = fs::directory_iterator(state)->path();
  EXPECT_NE(ReadFile(kept).find("\r\nTypedBeforeTheWindowClosed\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(err_path),
            "DORVAK was stopped with unsaved edits to C:\\WORK\\MYDATA.DAT.\n"
            "The assessment is kept in " + kept.string() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, HangUp, testing::Values(SIGHUP, SIGTERM),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return std::string(param_info.param == SIGHUP ? "Sighup" : "Sigterm");
                         });

}  // namespace
