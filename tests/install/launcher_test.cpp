/*
 * Writes a launcher with WriteLauncher, then runs it through a real shell to see what reaches the
 * started program. The fixture builds a drive root in a temporary folder, puts a script there that
 * prints its port and arguments, and maps D: to that root. WriteLauncher has to come before
 * RunLauncher, which executes the file left in the root. The parameterized test begins with an old
 * launcher or a write-protected root and expects either a working replacement or an error.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>  // for WEXITSTATUS

#include <cstdio>      // for popen
#include <filesystem>  // for create_directories, permissions
#include <optional>    // for optional
#include <string>      // for string

#include "install/batch_file.h"
#include "tests/support/test_pc.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Within single quotes only the single quote itself is special to the shell, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string QuotedForShell(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A drive whose host folder needs quoting; the "program" prints DVPRPORT.
class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() : root_(folder_.path() / "it's a $HOME `x`") {
    fs::create_directories(root_ / "DORVAK");
    folder_.Write(fs::relative(root_ / "DORVAK" / "DV927.EXE", folder_.path()).string(),
                  "#!/bin/sh\nprintf '%s' \"$DVPRPORT\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done\n");
    fs::permissions(root_ / "DORVAK" / "DV927.EXE", fs::perms(0755));
    machine_.files().MapDrive('D', root_.string());
  }

  // The launcher's arguments are given to it as they are.
  std::string RunLauncher(const std::string& arguments = "") const {
    // With /dev/null as its input, a program that reads gets end of file at once instead of
    // waiting for the terminal.
    const std::string command =
        QuotedForShell((root_ / "dorvak").string()) + " " + arguments + " </dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    // The suffix makes the result differ from the expected text, so a nonzero exit or a death by
    // signal fails the comparison even when the printed part is right.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output += " (failed)";
    return output;
  }

  // Members are initialized in declaration order and root_ is built from folder_.path(), so
  // folder_ has to stay first.
  TempFolder folder_;
  fs::path root_;
  TestPc machine_;
};

TEST_F(LauncherTest, StartsTheCopiedProgramWithThePortSet) {
  ASSERT_EQ(dorvak::WriteLauncher(machine_.pc(), 'D', "COM2"), std::nullopt);
  EXPECT_EQ(fs::status(root_ / "dorvak").permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(RunLauncher(), "COM2");
  EXPECT_EQ(RunLauncher("--estimates 'my file.DAT' '' '*'"),
            "COM2 [--estimates] [my file.DAT] [] [*]");
}

// What stands in the launcher's place before it is written.
struct OldLauncherCase {
  const char* name;
  unsigned old_mode;   // 0: no old launcher
  unsigned root_mode;  // the destination root's mode
  platform::MaybeEnd end;
};

void PrintTo(const OldLauncherCase& c, std::ostream* out) { *out << c.name; }

class OldLauncher : public LauncherTest, public ::testing::WithParamInterface<OldLauncherCase> {};

TEST_P(OldLauncher, IsReplacedOrStopsTheInstaller) {
  const OldLauncherCase& c = GetParam();
  const fs::path launcher = root_ / "dorvak";
  if (c.old_mode != 0) {
    folder_.Write(fs::relative(launcher, folder_.path()).string(), "old");
    fs::permissions(launcher, fs::perms(c.old_mode));
  }
  fs::permissions(root_, fs::perms(c.root_mode));
  const platform::MaybeEnd end = dorvak::WriteLauncher(machine_.pc(), 'D', "LPT1");
  // Write permission on the root is restored so that its entries can be deleted afterwards.
  fs::permissions(root_, fs::perms(0755));

  EXPECT_EQ(end, c.end);
  if (c.end) {
    // After an error the root is as before: no launcher where none stood, or still the three bytes
    // of "old".
    EXPECT_TRUE(c.old_mode == 0 ? !fs::exists(launcher) : fs::file_size(launcher) == 3);
  } else {
    EXPECT_EQ(fs::status(launcher).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(RunLauncher(), "LPT1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Installer, OldLauncher,
    ::testing::Values(OldLauncherCase{"WritableOldOneRewritten", 0600, 0755, std::nullopt},
                      OldLauncherCase{"ReadOnlyOldOne", 0555, 0755,
                                      platform::RuntimeErrorEnd(5)},
                      OldLauncherCase{"WriteProtectedRoot", 0, 0555,
                                      platform::RuntimeErrorEnd(150)}),
    [](const ::testing::TestParamInfo<OldLauncherCase>& param_info) {
      return param_info.param.name;
    });

}  // namespace
}  // namespace testing_support
