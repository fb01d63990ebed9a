// Where a recovery file goes: only an absolute XDG_STATE_HOME counts, as the
// XDG base directories say; anything else falls back to ~/.local/state, and
// nothing is ever made relative to the current folder.
#include "platform/dos/recovery_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>  // for chmod
#include <unistd.h>    // for chown

#include <filesystem>  // for exists, remove_all
#include <optional>    // for optional
#include <string>      // for string

#include "platform/host/environment.h"
#include "tests/support/test_pc.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(RecoveryFile, GoesToAnAbsoluteStateHomeOrElseBelowHome) {
  testing_support::TempFolder temp;
  const std::string home = (temp.path() / "home").string();
  const std::string absolute = (temp.path() / "state").string();
  // Relative names that must not be taken, each unlikely to exist already.
  const std::string relative = "dorvak-relative-state";
  struct Case {
    const char* what;
    std::optional<std::string> state_home;
    std::string folder;
  };
  const Case cases[] = {
      {"absolute", absolute, absolute + "/dorvak"},
      {"unset", std::nullopt, home + "/.local/state/dorvak"},
      {"empty", "", home + "/.local/state/dorvak"},
      {"relative", relative, home + "/.local/state/dorvak"},
      {"dot relative", "./" + relative, home + "/.local/state/dorvak"},
      {"tilde", "~/" + relative, home + "/.local/state/dorvak"},
  };
  const DateTime now{1992, 12, 21, 14, 5, 7, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapEnvironment environment;
    environment.Set("HOME", home);
    if (c.state_home) environment.Set("XDG_STATE_HOME", *c.state_home);
    const auto kept = WriteRecoveryFile(environment, "C:\\WORK\\MYDATA.DAT", "text\r\n", now);
    ASSERT_TRUE(kept) << Code(kept.error());
    EXPECT_EQ(fs::path(kept->path).parent_path().string(), c.folder);
    EXPECT_TRUE(fs::path(kept->path).filename().string().starts_with("MYDATA-19921221-140507"))
        << kept->path;
    EXPECT_EQ(temp.Read(fs::relative(kept->path, temp.path()).string()), "text\r\n");
    for (const std::string& stray : {relative, std::string("~")}) {
      EXPECT_FALSE(fs::exists(stray)) << stray << " made in the current folder";
      fs::remove_all(stray);
    }
  }
}

// A state folder only the user owns and writes to holds the edits; any other
// is passed over, with a notice, for a new private folder in the home folder.
TEST(RecoveryFile, GoesOnlyToAStateFolderOfTheUsersAlone) {
  struct Case {
    const char* what;
    mode_t mode;
    bool other_owner;
    const char* why;  // nullptr: the state folder is used
  };
  const Case cases[] = {
      {"private", 0700, false, nullptr},
      {"readable by all", 0755, false, nullptr},
      {"writable by all", 0777, false, "others may write to it"},
      {"writable by all, sticky", 01777, false, "others may write to it"},
      {"writable by the group", 0770, false, "others may write to it"},
      {"another user's", 0700, true, "it belongs to someone else"},
  };
  const DateTime now{1992, 12, 21, 14, 5, 7, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempFolder temp;
    const fs::path home = temp.path() / "home";
    const fs::path state = home / ".local" / "state" / "dorvak";
    fs::create_directories(state);
    ASSERT_EQ(::chmod(state.c_str(), c.mode), 0);
    // Another owner: the test runs as root, or the case cannot be made.
    const uid_t other = ::geteuid() == 0 ? 65534 : ::geteuid();
    if (c.other_owner && other == ::geteuid()) continue;
    if (c.other_owner) {
      ASSERT_EQ(::chown(state.c_str(), other, static_cast<gid_t>(-1)), 0);
    }
    MapEnvironment environment;
    environment.Set("HOME", home.string());
    const auto kept = WriteRecoveryFile(environment, "C:\\WORK\\MYDATA.DAT", "text\r\n", now);
    ASSERT_TRUE(kept) << Code(kept.error());
    const fs::path folder = fs::path(kept->path).parent_path();
    EXPECT_EQ(temp.Read(fs::relative(kept->path, temp.path()).string()), "text\r\n");
    if (c.why == nullptr) {
      EXPECT_EQ(folder, state);
      EXPECT_EQ(kept->notice, "");
      continue;
    }
    EXPECT_TRUE(fs::is_empty(state)) << "the edits were left where others may reach them";
    EXPECT_EQ(folder.parent_path(), home);
    EXPECT_TRUE(folder.filename().string().starts_with("dorvak-recovery-")) << folder;
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(kept->notice,
              "The folder " + state.string() + " is not used for the edits: " + c.why + ".");
  }
}

TEST(RecoveryFile, WithoutAnAbsoluteHomeOrStateHomeThereIsNone) {
  for (const char* home : {"", "relative-home"}) {
    SCOPED_TRACE(home);
    MapEnvironment environment;
    if (*home) environment.Set("HOME", home);
    environment.Set("XDG_STATE_HOME", "relative-state");
    const auto kept = WriteRecoveryFile(environment, "A.DAT", "x", DateTime{1992, 1, 1});
    ASSERT_FALSE(kept) << kept->path;
    EXPECT_EQ(kept.error(), DosError::kPathNotFound);
    EXPECT_FALSE(fs::exists("relative-state"));
    EXPECT_FALSE(fs::exists("relative-home"));
  }
}

}  // namespace
}  // namespace platform
