// Replacing a file whole: through links, keeping what the file is, and never
// leaving a temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>    // for kill
#include <sys/stat.h>  // for stat
#include <sys/wait.h>  // for waitpid
#include <unistd.h>    // for fork, getuid, alarm

#include <filesystem>  // for create_symlink, create_hard_link
#include <fstream>     // for ofstream, ifstream
#include <iterator>    // for istreambuf_iterator
#include <set>         // for set
#include <string>      // for string

#include "platform/dos/dos_files.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_pc.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// Drive C: is <temp>/c, current directory C:\WORK.
class ReplaceFileTest : public ::testing::Test {
 protected:
  ReplaceFileTest() : files_({{'C', (temp_.path() / "c").string()}}, 'C', "\\WORK") {
    fs::create_directories(temp_.path() / "c" / "WORK");
  }

  fs::path Host(const std::string& relative) const { return temp_.path() / relative; }
  std::string Read(const std::string& relative) const { return temp_.Read(relative); }
  std::set<std::string> Entries(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(relative)))
      names.insert(entry.path().filename().string());
    return names;
  }

  TempFolder temp_;
  DosFileSystem files_;
};

TEST_F(ReplaceFileTest, ASaveThroughASymbolicLinkChangesTheLinkedFile) {
  temp_.Write("c/REAL.DAT", "old");
  fs::permissions(Host("c/REAL.DAT"), fs::perms(0640));
  fs::create_symlink("../REAL.DAT", Host("c/WORK/LINK.DAT"));
  fs::create_symlink("LINK.DAT", Host("c/WORK/CHAIN.DAT"));  // a link to the link
  fs::create_symlink("../NEW.DAT", Host("c/WORK/DANGLING.DAT"));

  EXPECT_EQ(files_.ReplaceFile("LINK.DAT", "new\r\n"), DosError::kNone);
  EXPECT_EQ(files_.ReplaceFile("chain.dat", "newer\r\n"), DosError::kNone);
  EXPECT_EQ(files_.ReplaceFile("DANGLING.DAT", "made\r\n"), DosError::kNone);

  EXPECT_TRUE(fs::is_symlink(Host("c/WORK/LINK.DAT")));
  EXPECT_TRUE(fs::is_symlink(Host("c/WORK/CHAIN.DAT")));
  EXPECT_TRUE(fs::is_symlink(Host("c/WORK/DANGLING.DAT")));
  EXPECT_EQ(Read("c/REAL.DAT"), "newer\r\n");
  EXPECT_EQ(Read("c/NEW.DAT"), "made\r\n");
  EXPECT_EQ(fs::status(Host("c/REAL.DAT")).permissions(), fs::perms(0640));
  EXPECT_EQ(Entries("c"), (std::set<std::string>{"NEW.DAT", "REAL.DAT", "WORK"}));
}

TEST_F(ReplaceFileTest, AHardLinkedFileGetsTheContentInItself) {
  temp_.Write("c/WORK/A.DAT", "old");
  fs::create_hard_link(Host("c/WORK/A.DAT"), Host("c/B.DAT"));
  EXPECT_EQ(files_.ReplaceFile("A.DAT", "new contents\r\n"), DosError::kNone);
  EXPECT_EQ(Read("c/B.DAT"), "new contents\r\n");
  EXPECT_EQ(fs::hard_link_count(Host("c/WORK/A.DAT")), 2U);
  EXPECT_TRUE(fs::equivalent(Host("c/WORK/A.DAT"), Host("c/B.DAT")));
  EXPECT_EQ(Entries("c/WORK"), (std::set<std::string>{"A.DAT"}));
}

TEST_F(ReplaceFileTest, TheFileKeepsItsOwnerAndGroup) {
  if (::getuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  // Each of owner and group apart from the saving user's own: either one
  // alone must be carried over too.
  struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
  };
  const Case cases[] = {{"owner and group", 1234, 5678},
                        {"group only", ::getuid(), 5678},
                        {"owner only", 1234, ::getgid()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_.Write("c/WORK/THEIRS.DAT", "old");
    ASSERT_EQ(::chown(Host("c/WORK/THEIRS.DAT").c_str(), c.owner, c.group), 0);
    fs::permissions(Host("c/WORK/THEIRS.DAT"), fs::perms(0604));
    EXPECT_EQ(files_.ReplaceFile("THEIRS.DAT", "new"), DosError::kNone);
    struct stat info {};
    ASSERT_EQ(::stat(Host("c/WORK/THEIRS.DAT").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, c.owner);
    EXPECT_EQ(info.st_gid, c.group);
    EXPECT_EQ(info.st_mode & 07777, 0604U);
    EXPECT_EQ(Read("c/WORK/THEIRS.DAT"), "new");
    EXPECT_EQ(Entries("c/WORK"), (std::set<std::string>{"THEIRS.DAT"}));
  }
}

// A drive on a file system of its own: the temporary file must be made on
// that disk, since a rename cannot cross file systems.
TEST(ReplaceFileOnItsOwnDisk, SavesThereAndAFullDiskLeavesTheOldFileWhole) {
  testing_support::SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  DosFileSystem files({{'D', disk.path().string()}}, 'D', "\\");
  const auto entries = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.path()))
      names.insert(entry.path().filename().string());
    return names;
  };
  std::ofstream(disk.path() / "OLD.DAT") << "previous";
  EXPECT_EQ(files.ReplaceFile("OLD.DAT", "new\r\n"), DosError::kNone);
  EXPECT_EQ(files.ReplaceFile("D:\\MADE.DAT", "made\r\n"), DosError::kNone);
  EXPECT_EQ(entries(), (std::set<std::string>{"MADE.DAT", "OLD.DAT"}));
  std::ifstream old_file(disk.path() / "OLD.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_file), {}), "new\r\n");

  disk.Fill();
  EXPECT_NE(files.ReplaceFile("OLD.DAT", std::string(64 * 1024, 'n')), DosError::kNone);
  std::ifstream kept(disk.path() / "OLD.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "new\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{".filler", "MADE.DAT", "OLD.DAT"}));
}

TEST_F(ReplaceFileTest, AFileDroppedBeforeItIsClosedLeavesTheOldOne) {
  temp_.Write("c/WORK/KEEP.DAT", "previous");
  {
    auto file = files_.CreateReplacing("KEEP.DAT");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write(std::string(50000, 'n')), DosError::kNone);
    EXPECT_EQ(Read("c/WORK/KEEP.DAT"), "previous");
  }
  EXPECT_EQ(Read("c/WORK/KEEP.DAT"), "previous");
  EXPECT_EQ(Entries("c/WORK"), (std::set<std::string>{"KEEP.DAT"}));
}

// SIGTERM at any moment of a save: the file is old or new, whole, and no
// temporary file stays. The child saves again and again until it is ended.
TEST_F(ReplaceFileTest, AnEndingSignalDuringASaveLeavesNoTemporaryFile) {
  const std::string old_text(1 << 20, 'o');
  const std::string new_text(1 << 20, 'n');
  temp_.Write("c/WORK/BIG.DAT", old_text);
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(20);  // a save that held the signal for ever ends the child anyway
      for (;;) files_.ReplaceFile("BIG.DAT", round % 2 == 0 ? new_text : old_text);
    }
    usleep(20000 + 7000 * round);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(Entries("c/WORK"), (std::set<std::string>{"BIG.DAT"}));
    const std::string now = Read("c/WORK/BIG.DAT");
    EXPECT_TRUE(now == old_text || now == new_text);
  }
}

}  // namespace
}  // namespace platform
