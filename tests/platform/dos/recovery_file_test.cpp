// Where a recovery file goes: only an absolute XDG_STATE_HOME counts, as the
// XDG base directories say; anything else falls back to ~/.local/state, and
// nothing is ever made relative to the current folder.
#include "platform/dos/recovery_file.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(fs::path(*kept).parent_path().string(), c.folder);
    EXPECT_TRUE(fs::path(*kept).filename().string().starts_with("MYDATA-19921221-140507"))
        << *kept;
    EXPECT_EQ(temp.Read(fs::relative(*kept, temp.path()).string()), "text\r\n");
    for (const std::string& stray : {relative, std::string("~")}) {
      EXPECT_FALSE(fs::exists(stray)) << stray << " made in the current folder";
      fs::remove_all(stray);
    }
  }
}

TEST(RecoveryFile, WithoutAnAbsoluteHomeOrStateHomeThereIsNone) {
  for (const char* home : {"", "relative-home"}) {
    SCOPED_TRACE(home);
    MapEnvironment environment;
    if (*home) environment.Set("HOME", home);
    environment.Set("XDG_STATE_HOME", "relative-state");
    const auto kept = WriteRecoveryFile(environment, "A.DAT", "x", DateTime{1992, 1, 1});
    ASSERT_FALSE(kept) << *kept;
    EXPECT_EQ(kept.error(), DosError::kPathNotFound);
    EXPECT_FALSE(fs::exists("relative-state"));
    EXPECT_FALSE(fs::exists("relative-home"));
  }
}

}  // namespace
}  // namespace platform
