// The installer in a pseudo-terminal, from a distribution folder to a
// destination drive, and the installed program started afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>  // for WEXITSTATUS

#include <algorithm>   // for count
#include <cerrno>      // for ENOSPC, EDQUOT, EIO
#include <cstdio>      // for popen
#include <filesystem>  // for copy_file, directory_iterator
#include <fstream>     // for ifstream
#include <map>         // for map
#include <memory>      // for unique_ptr
#include <set>         // for set
#include <sstream>     // for ostringstream
#include <string>      // for string

#include "tests/install/install_steps.h"
#include "tests/support/io_fault.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PtyTerminal;

const char* const kDistributionFiles[] = {"DV927.EXE", "TEST1.DAT", "TEST2.DAT", "DORVAK.DOC",
                                          "-READ.ME"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

struct ProgramRun {
  int exit_code = -1;
  std::string output;
};

// Runs a command with standard input not a terminal.
ProgramRun RunWithoutTerminal(const fs::path& program) {
  const std::string command = "'" + program.string() + "' </dev/null 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class InstallEndToEnd : public testing::Test {
 protected:
  InstallEndToEnd() {
    const fs::path dist = fs::path(DORVAK_BINARY_DIR) / "dist";
    for (const char* name : kDistributionFiles)
      fs::copy_file(dist / name, source_.path() / name);
  }

  std::unique_ptr<PtyTerminal> Start(const std::string& program, const std::string& drives,
                                     std::map<std::string, std::string> environment = {}) {
    environment["HOME"] = destination_.path().string();
    environment["DORVAK_DRIVES"] = drives;
    return std::make_unique<PtyTerminal>(PtyTerminal::Options{
        .argv = {program},
        .working_directory = destination_.path(),
        .environment = std::move(environment)});
  }

  // From the title menu through source A, destination C and the printer
  // port numbered `port` to the settings to confirm.
  static void ChooseAToC(PtyTerminal& terminal, const std::string& port) {
    ASSERT_TRUE(terminal.WaitForRow(23, "Pick a number:")) << terminal.ScreenText();
    terminal.Send("1");
    ASSERT_TRUE(terminal.WaitForRow(12, "Source disk")) << terminal.ScreenText();
    terminal.Send("A");
    ASSERT_TRUE(terminal.WaitForRow(12, "Destination disk")) << terminal.ScreenText();
    terminal.Send("C");
    ASSERT_TRUE(terminal.WaitForRow(12, "Printer port")) << terminal.ScreenText();
    terminal.Send(port);
    ASSERT_TRUE(terminal.WaitForText("1 = Above settings OK")) << terminal.ScreenText();
  }

  testing_support::TempFolder source_;
  testing_support::TempFolder destination_;
};

TEST_F(InstallEndToEnd, InstallsFromAToCWithPrinterPortCom2) {
  auto terminal = Start(DVINSTALL_PATH, "A=" + source_.path().string() +
                                            ";C=" + destination_.path().string());
  ChooseAToC(*terminal, "5");
  if (HasFatalFailure()) return;
  terminal->Send("1");
  ASSERT_TRUE(terminal->WaitForRow(22, "DORVAK installation is complete.  Press any key ..."))
      << terminal->ScreenText();

  const auto& steps = install_fixture::InstallStepsAToC();
  for (int row = 13; row <= 22; ++row)
    EXPECT_EQ(terminal->Row(row), steps[static_cast<std::size_t>(row - 13)]) << "row " << row;
  EXPECT_NE(terminal->Row(4).find("Source disk  A:"), std::string::npos) << terminal->Row(4);
  EXPECT_NE(terminal->Row(6).find("Destination disk  C:"), std::string::npos);
  EXPECT_NE(terminal->Row(8).find("Printer port  COM2"), std::string::npos);

  terminal->Send(" ");
  EXPECT_EQ(terminal->WaitForExit(), 0);

  const fs::path installed = destination_.path() / "DORVAK";
  EXPECT_EQ(Names(destination_.path()), (std::set<std::string>{"DORVAK", "DORVAK.BAT", "dorvak"}));
  EXPECT_EQ(Names(installed), (std::set<std::string>(std::begin(kDistributionFiles),
                                                      std::end(kDistributionFiles))));
  for (const char* name : kDistributionFiles)
    EXPECT_TRUE(ReadFile(installed / name) == ReadFile(source_.path() / name)) << name;
  EXPECT_EQ(ReadFile(destination_.path() / "DORVAK.BAT"),
            "echo off\r\nSET DVPRPORT=COM2\r\nC:\\DORVAK\\DV927.EXE\r\nSET DVPRPORT=\r\n");

  // The copy runs, and so does the launcher that starts it: without a
  // terminal each refuses with one line and exit code 1.
  for (const fs::path& program : {installed / "DV927.EXE", destination_.path() / "dorvak"}) {
    const ProgramRun run = RunWithoutTerminal(program);
    EXPECT_EQ(run.exit_code, 1) << program << ": " << run.output;
    EXPECT_NE(run.output.find("dv927: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
  }
}

// As delivered: dvinstall in the distribution folder finds its files on A:
// without any mapping of A.
TEST_F(InstallEndToEnd, DriveAIsTheFolderHoldingTheInstaller) {
  fs::copy_file(DVINSTALL_PATH, source_.path() / "dvinstall");
  auto terminal = Start((source_.path() / "dvinstall").string(),
                        "C=" + destination_.path().string());
  ASSERT_TRUE(terminal->WaitForRow(23, "Pick a number:")) << terminal->ScreenText();
  terminal->Send("1");
  ASSERT_TRUE(terminal->WaitForRow(12, "Source disk")) << terminal->ScreenText();
  // An arrow key is one refused key: one bell.
  terminal->Send(testing_support::keys::kUp);
  terminal->Pump(std::chrono::milliseconds(400));
  EXPECT_EQ(std::count(terminal->Output().begin(), terminal->Output().end(), '\a'), 1);
  terminal->Send("a");
  ASSERT_TRUE(terminal->WaitForRow(12, "Destination disk")) << terminal->ScreenText();
  terminal->Send("C");
  ASSERT_TRUE(terminal->WaitForRow(12, "Printer port")) << terminal->ScreenText();
  terminal->Send("1");
  ASSERT_TRUE(terminal->WaitForText("5 = Cancel installation")) << terminal->ScreenText();
  terminal->Send("5");
  EXPECT_EQ(terminal->WaitForExit(), 0);
  EXPECT_TRUE(Names(destination_.path()).empty());  // the write test left nothing
}

// A destination that passes the drive check and then fails during the copy
// of the third file (a disk that fills up, a write error, a close that
// fails at the quota, a rename refused): the installer
// stops with its run-time error, the batch file and the two files copied
// before are whole new copies, the third file, those after it and the
// launcher are the old ones, whole, and nothing half-copied is left beside
// them.
struct CopyFault {
  const char* name;
  const char* call;
  int error_number;
};

class InstallCopyFault : public InstallEndToEnd, public testing::WithParamInterface<CopyFault> {};

TEST_P(InstallCopyFault, OnTheThirdFileKeepsTheOldInstallationWhole) {
  const fs::path installed = destination_.path() / "DORVAK";
  fs::create_directory(installed);
  const auto old_contents = [](const std::string& name) { return "old " + name + "\r\n"; };
  for (const char* name : kDistributionFiles)
    std::ofstream(installed / name, std::ios::binary) << old_contents(name);
  for (const char* name : {"DORVAK.BAT", "dorvak"})
    std::ofstream(destination_.path() / name, std::ios::binary) << old_contents(name);

  auto terminal = Start(DVINSTALL_PATH,
                        "A=" + source_.path().string() + ";C=" + destination_.path().string(),
                        // The batch file is written first: the third file
                        // copied is the fourth written.
                        testing_support::FaultEnvironment({GetParam().call,
                                                           testing_support::kTemporaryFiles,
                                                           GetParam().error_number, 4}));
  ChooseAToC(*terminal, "1");
  if (HasFatalFailure()) return;
  terminal->Send("1");

  EXPECT_EQ(terminal->WaitForExit(std::chrono::seconds(20)), 101) << terminal->ScreenText();
  const std::string& output = terminal->Output();
  EXPECT_NE(output.find("A:TEST2.DAT  =>  C:\\DORVAK\\TEST2.DAT"), std::string::npos) << output;
  EXPECT_EQ(output.find("C:\\DORVAK\\DORVAK.DOC"), std::string::npos) << output;
  // On the shell's screen once the installer has given the terminal back.
  EXPECT_NE(terminal->ScreenText().find("Runtime error 101: disk write error"), std::string::npos)
      << terminal->ScreenText();

  EXPECT_EQ(Names(installed), (std::set<std::string>(std::begin(kDistributionFiles),
                                                      std::end(kDistributionFiles))));
  for (const char* name : {"DV927.EXE", "TEST1.DAT"})
    EXPECT_TRUE(ReadFile(installed / name) == ReadFile(source_.path() / name)) << name;
  for (const char* name : {"TEST2.DAT", "DORVAK.DOC", "-READ.ME"})
    EXPECT_EQ(ReadFile(installed / name), old_contents(name)) << name;
  EXPECT_EQ(Names(destination_.path()), (std::set<std::string>{"DORVAK", "DORVAK.BAT", "dorvak"}));
  EXPECT_EQ(ReadFile(destination_.path() / "DORVAK.BAT"),
            "echo off\r\nSET DVPRPORT=LPT1\r\nC:\\DORVAK\\DV927.EXE\r\nSET DVPRPORT=\r\n");
  EXPECT_EQ(ReadFile(destination_.path() / "dorvak"), old_contents("dorvak"));
}

INSTANTIATE_TEST_SUITE_P(Reinstall, InstallCopyFault,
                         testing::Values(CopyFault{"DiskFullOnWrite", "write", ENOSPC},
                                         CopyFault{"QuotaReachedAtClose", "close", EDQUOT},
                                         CopyFault{"RenameRefused", "rename", EIO}),
                         [](const testing::TestParamInfo<CopyFault>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
